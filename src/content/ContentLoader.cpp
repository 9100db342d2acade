/*
 * Turns the JSON texts under a content root into one Content object or a list of problems. Reading
 * and building are separate: readContentFiles gathers texts by relative path, and loadContent
 * works on that map alone, so it can also load texts that come from no disk. ContentBuilder reads
 * the records, resolves the names between them to pointers and then checks the rules that span
 * several records. A problem in one file does not stop the others from being read, but a single
 * entry in the problem list is enough to withhold the Content.
 */
#include "content/ContentLoader.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "content/FieldReader.h"
#include "content/JsonDocument.h"
#include "content/RecordReaders.h"
#include "level/Database.h"
#include "level/Level.h"
#include "platform/agents/Policy.h"
#include "vehicle/RocketProperties.h"
#include "vehicle/VehicleProperties.h"

namespace gr {

namespace {

constexpr const char* DATABASE_FILE = "database.json";
constexpr const char* LEVELS_FOLDER = "levels";
constexpr std::array<const char*, 3> RECORD_FOLDERS = {"records", "vehicles", "rockets"};
constexpr const char* POLICIES_FOLDER = "policies";

// A backward search from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool startsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

bool isRecordFile(const std::string& path) {
    // The added slash keeps a folder such as `records-old` from counting as `records`.
    return std::any_of(RECORD_FOLDERS.begin(), RECORD_FOLDERS.end(),
                       [&](const char* folder) { return startsWith(path, std::string(folder) + "/"); });
}

bool isLevelFile(const std::string& path) { return startsWith(path, std::string(LEVELS_FOLDER) + "/"); }

bool isPolicyFile(const std::string& path) { return startsWith(path, std::string(POLICIES_FOLDER) + "/"); }

}  // namespace

// Builds one Content from the files: reads every record, binds the
// references between them, then checks what spans several records.
class ContentBuilder {
public:
    ContentBuilder(const ContentLoadOptions& options) : context_(problems_, options.assets), content_(new Content) {}

    // Call it once per builder, because the result takes problems_ and content_ away. The map of
    // files is sorted, so the reading order is the same each time. When two records share a name
    // the one read first keeps it: record files come before levels, and levels before the
    // database.
    ContentLoadResult build(const ContentFiles& files) {
        for (const auto& [path, text] : files) {
            if (isRecordFile(path)) readRecordFile(path, text);
        }
        for (const auto& [path, text] : files) {
            if (isLevelFile(path)) readLevelFile(path, text);
        }
        for (const auto& [path, text] : files) {
            if (isPolicyFile(path)) readPolicyFile(path, text);
        }
        const auto database = files.find(DATABASE_FILE);
        if (database == files.end()) {
            problems_.add(DATABASE_FILE, "", "file not found");
        } else {
            readDatabaseFile(database->second);
        }
        // Comes after all files are read, since a record may refer to one from a later file, and
        // before the checks below, which follow the database's pointers.
        context_.resolve(content_->byName_);
        // Null when database.json is missing or gave no record; the checks across records then
        // have nothing to start from.
        if (content_->database_ != nullptr) {
            checkLevelOrder();
            checkUnlockTable();
        }
        problems_.sortByFile();
        ContentLoadResult result;
        result.problems = std::move(problems_);
        // The test uses result.problems, because problems_ has just been moved from.
        if (result.problems.empty()) result.content = std::move(content_);
        return result;
    }

private:
    // Keeps the record (readers may already point into it) and registers its
    // name unless another record has it.
    ContentRecord* add(std::unique_ptr<ContentRecord> record, const std::string& file) {
        // Stays valid after the move below: the unique_ptr passes on ownership, and the record
        // keeps its address.
        ContentRecord* raw = record.get();
        content_->records_.push_back(std::move(record));
        fileOf_[raw] = file;
        // emplace leaves an existing entry alone, so a duplicate name still leads to the first
        // record, and the message names that record's file. The second record stays in records_ as
        // well.
        const auto [it, inserted] = content_->byName_.emplace(raw->name, raw);
        if (!inserted) {
            problems_.add(file, raw->name, "the name is already used by a record in " + fileOf_[it->second]);
        }
        return raw;
    }

    void readRecordFile(const std::string& file, const std::string& text) {
        const Json document = parseContentJson(text, file, problems_);
        if (document.is_null()) return;
        if (!document.is_object()) {
            problems_.add(
                file, "",
                "expected an object of records by name {\"name\": {\"kind\": ...}}, got " + describeJson(document));
            return;
        }
        for (const auto& [name, value] : document.items()) {
            if (name.empty()) {
                problems_.add(file, "", "a record has an empty name");
                continue;
            }
            FieldReader reader(context_, file, name, value);
            if (!reader.valid()) continue;
            std::string kindName;
            // The kind is read first, because it decides which record type is made and which
            // function reads the other fields.
            if (!reader.read("kind", kindName, Presence::Required)) {
                // No record is added for this entry, so the context is told that the name is
                // broken before references are resolved.
                context_.markBroken(name);
                continue;
            }
            const RecordKind* kind = findRecordKind(kindName);
            if (kind == nullptr) {
                std::vector<std::string> names;
                // The known kinds are gathered only here, for the spelling hint in the message.
                for (const auto& known : recordKinds()) names.emplace_back(known.name);
                reader.report("kind", "unknown kind " + quoteName(kindName) + didYouMean(kindName, names));
                context_.markBroken(name);
                continue;
            }
            auto record = kind->make();
            record->name = name;
            kind->read(reader, *record);
            reader.finish();
            add(std::move(record), file);
        }
    }

    void readLevelFile(const std::string& file, const std::string& text) {
        const Json document = parseContentJson(text, file, problems_);
        if (document.is_null()) return;
        FieldReader reader(context_, file, "", document);
        if (!reader.valid()) return;
        auto level = std::make_unique<Level>();
        // `levels/level-01.json` gives the name `level-01`. Levels share byName_ with the other
        // records, so a level cannot reuse the name of one.
        level->name = std::filesystem::path(file).stem().string();
        readLevel(reader, *level);
        reader.finish();
        add(std::move(level), file);
    }

    // An agent policy network (the format is in content/policies/README.md),
    // known by its file name.
    void readPolicyFile(const std::string& file, const std::string& text) {
        const Json document = parseContentJson(text, file, problems_);
        if (document.is_null()) return;
        PolicyReadResult result = readPolicy(document);
        // These problems carry a field and a message but no file, so the file is added here.
        for (const auto& problem : result.problems) problems_.add(file, problem.field, problem.message);
        if (result.policy) {
            // Policies have a map of their own, so a policy may share its name with a record.
            content_->policies_[std::filesystem::path(file).stem().string()] =
                std::make_shared<const Policy>(std::move(*result.policy));
        }
    }

    void readDatabaseFile(const std::string& text) {
        const Json document = parseContentJson(text, DATABASE_FILE, problems_);
        if (document.is_null()) return;
        FieldReader reader(context_, DATABASE_FILE, "", document);
        if (!reader.valid()) return;
        auto database = std::make_unique<Database>();
        // This name goes into byName_ like the others, so a record or level called `database`
        // clashes with it.
        database->name = "database";
        readDatabase(reader, *database);
        reader.finish();
        // add returns the record it was given, even when the name is a duplicate, so the cast back
        // to Database holds.
        content_->database_ = static_cast<Database*>(add(std::move(database), DATABASE_FILE));
    }

    // Entry i of the database's levels must be the level whose index is i + 1.
    void checkLevelOrder() {
        const auto& levels = content_->database_->levels;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const Level* level = levels[i];
            // An entry without a level cannot be compared, but it still takes up a position for
            // the ones after it.
            if (level == nullptr) continue;
            const auto expected = static_cast<std::int32_t>(i + 1);
            // The second entry has i = 1 and needs index 2; a level with index 3 there is reported
            // under its own file, not under database.json. A level listed twice is reported at
            // least once, as its index can match only one position.
            if (level->index != expected) {
                problems_.add(fileOf_[level], "index",
                              "is " + std::to_string(level->index) + ", but database.json lists this level at " +
                                  indexPath("levels", i) + ", so it must be " + std::to_string(expected));
            }
        }
    }

    // Every shop item has an unlock level.
    void checkUnlockTable() {
        const Database& database = *content_->database_;
        // The table is searched by the item's record name. Null items are passed over, as they
        // have no name to look up.
        auto requireEntry = [&](const ContentRecord* item, const char* what) {
            if (item != nullptr && !database.ItemUnlockLevels.ContainsKey(item->name)) {
                problems_.add(DATABASE_FILE, "ItemUnlockLevels",
                              std::string("no unlock level for ") + what + " " + quoteName(item->name));
            }
        };
        for (const auto* v : database.vehicles) requireEntry(v, "vehicle");
        for (const auto* r : database.rockets) requireEntry(r, "rocket");
    }

    // Has to stay above context_: members are initialised in the order of declaration, and
    // context_ is constructed from this list.
    ProblemList problems_;
    LoadContext context_;
    std::unique_ptr<Content> content_;
    // Keyed by record and not by name, so two records with the same name each keep their own file.
    std::map<const ContentRecord*, std::string> fileOf_;
};

// A file that cannot be read is reported and left out of the map, while the others are still read.
ContentFiles readContentFiles(const std::filesystem::path& root, ProblemList& problems) {
    namespace fs = std::filesystem;
    ContentFiles files;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        problems.add(root.string(), "", "content folder not found");
        return files;
    }
    auto readFile = [&](const fs::path& path, const std::string& relative) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        // Inserting an empty buffer sets the stream's fail bit, so a file of zero bytes is
        // reported here too.
        if (!in || !(text << in.rdbuf()) || in.bad()) {
            problems.add(relative, "", "cannot read the file");
            return;
        }
        files[relative] = text.str();
    };
    // An absent database.json is not reported here; the builder does that when it finds no such
    // key.
    if (fs::exists(root / DATABASE_FILE, ec)) readFile(root / DATABASE_FILE, DATABASE_FILE);
    std::vector<std::string> folders(RECORD_FOLDERS.begin(), RECORD_FOLDERS.end());
    folders.emplace_back(LEVELS_FOLDER);
    folders.emplace_back(POLICIES_FOLDER);
    for (const auto& folder : folders) {
        // A missing folder is passed over without a problem, and files in deeper folders are not
        // looked for.
        if (!fs::is_directory(root / folder, ec)) continue;
        for (const auto& entry : fs::directory_iterator(root / folder, ec)) {
            if (entry.path().extension() != ".json" || !entry.is_regular_file(ec)) continue;
            // The key is joined with `/` on every platform, because the prefix tests above compare
            // against that.
            readFile(entry.path(), folder + "/" + entry.path().filename().string());
        }
    }
    return files;
}

ContentLoadResult loadContent(const ContentFiles& files, const ContentLoadOptions& options) {
    return ContentBuilder(options).build(files);
}

ContentLoadResult loadContentDirectory(const std::filesystem::path& root) {
    ContentLoadOptions options;
    options.assets = AssetCatalog::discover(root);
    return loadContentDirectory(root, options);
}

ContentLoadResult loadContentDirectory(const std::filesystem::path& root, const ContentLoadOptions& options) {
    ProblemList readProblems;
    const ContentFiles files = readContentFiles(root, readProblems);
    // With no text at all, a build would only add a missing database.json to the real cause, so
    // the read problems are returned alone.
    if (!readProblems.empty() && files.empty()) return {nullptr, std::move(readProblems)};
    ContentLoadResult result = loadContent(files, options);
    // The files that could be read were built anyway, so both lists can be shown together. The
    // Content is withheld even if the build found nothing wrong, because it lacks at least one
    // file.
    if (!readProblems.empty()) {
        ProblemList all = std::move(readProblems);
        for (const auto& p : result.problems) all.add(p.file, p.path, p.message);
        all.sortByFile();
        return {nullptr, std::move(all)};
    }
    return result;
}

}  // namespace gr
