#pragma once
// Base of every content record: read-only tuning data loaded with the game.
// A record is known by its asset name, unique across all content, and is
// compared by identity: other records and the player's progress hold
// pointers to the one loaded object, never copies, so copying is disabled.
#include <string>
#include <string_view>

namespace gr {

class ContentRecord {
public:
    ContentRecord() = default;
    virtual ~ContentRecord() = default;
    ContentRecord(const ContentRecord&) = delete;
    ContentRecord& operator=(const ContentRecord&) = delete;

    // The record's kind as content files name it ("PlanetProperties").
    virtual std::string_view kind() const = 0;

    // The asset name; the unlock table and saved progress key records by it.
    std::string name;
};

}  // namespace gr
