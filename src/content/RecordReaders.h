#pragma once
// The fields of every record kind as content files spell them, with their
// checks, in one place. Record files name each record's kind; levels and the
// database have files of their own.
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "content/ContentRecord.h"
#include "content/FieldReader.h"

namespace gr {

class Database;
class Level;

struct RecordKind {
    std::string_view name;
    std::function<std::unique_ptr<ContentRecord>()> make;
    std::function<void(FieldReader&, ContentRecord&)> read;
};

// The kinds a record file may hold, by name.
std::span<const RecordKind> recordKinds();
const RecordKind* findRecordKind(std::string_view name);

void readLevel(FieldReader& reader, Level& level);
void readDatabase(FieldReader& reader, Database& database);

}  // namespace gr
