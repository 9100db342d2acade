#pragma once
// The loaded content of the game: the database, the levels in play order and
// every record by name. Records live as long as the Content object; other
// records and the game hold pointers to them and compare them by identity.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/ContentRecord.h"

namespace gr {

class Database;
class Level;
struct Policy;

class Content {
public:
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;
    ~Content();

    const Database& database() const { return *database_; }
    Database& database() { return *database_; }
    // The levels in play order (the database's list).
    const std::vector<Level*>& levels() const;
    // Level by its number from 1; null outside 1..levels().size().
    Level* level(int number) const;

    // The record with this asset name; null when there is none.
    const ContentRecord* find(std::string_view name) const;
    // The record with this name if it is a T (or derives from one); else null.
    template <typename T>
    const T* find(std::string_view name) const {
        return dynamic_cast<const T*>(find(name));
    }
    // Every record that is a T, in load order.
    template <typename T>
    std::vector<const T*> all() const {
        std::vector<const T*> out;
        for (const auto& record : records_) {
            if (const auto* typed = dynamic_cast<const T*>(record.get())) out.push_back(typed);
        }
        return out;
    }
    std::size_t recordCount() const { return records_.size(); }

    // The agent policy of policies/<name>.json; null when there is no such file.
    // Shared, so a policy runner can keep it as long as it runs.
    std::shared_ptr<const Policy> policy(std::string_view name) const;
    std::size_t policyCount() const { return policies_.size(); }

private:
    friend class ContentBuilder;
    Content() = default;

    std::vector<std::unique_ptr<ContentRecord>> records_;
    std::map<std::string, ContentRecord*, std::less<>> byName_;
    Database* database_ = nullptr;
    std::map<std::string, std::shared_ptr<const Policy>, std::less<>> policies_;
};

}  // namespace gr
