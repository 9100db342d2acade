/*
 * Maps sorting layer names to lasting ids, and ids to draw ranks, through one table shared by the
 * whole process. define() rewrites the ranks but only ever appends names, so an id held by a
 * SortingLayer keeps its meaning when the list changes. Look-ups by name go through findId(), and
 * NameToID() then turns away layers whose rank is -1.
 */
#include "platform/graphics/SortingLayer.h"

#include <algorithm>
#include <set>

#include "foundation/Errors.h"

namespace gr {

namespace {
// Both vectors are indexed by id, so they must grow together.
struct Table {
    std::vector<std::string> names;  // by id; "Default" is id 0
    std::vector<int> rank;           // by id; -1 for layers not in the current list
};
Table& table() {
    // Built on first use, so a SortingLayer constructed during static initialisation elsewhere
    // still finds the table filled.
    static Table t = [] {
        Table init;
        init.names = {"Default", "Background", "Foreground", "UI"};
        // "Default" has id 0 but rank 1, since "Background" (id 1, rank 0) lies behind it.
        init.rank = {1, 0, 2, 3};
        return init;
    }();
    return t;
}

// The id of a name ever defined, in the current list or not.
int findId(std::string_view name) {
    const Table& t = table();
    for (std::size_t id = 0; id < t.names.size(); ++id) {
        if (t.names[id] == name) return static_cast<int>(id);
    }
    return -1;
}
}  // namespace

SortingLayer::SortingLayer(std::string_view name) : id_(NameToID(name)) {
    if (id_ < 0) throw ArgumentError("no sorting layer named \"" + std::string(name) + "\"", "name");
}

const std::string& SortingLayer::name() const { return IDToName(id_); }
int SortingLayer::value() const { return GetLayerValueFromID(id_); }

void SortingLayer::define(const std::vector<std::string>& backToFront) {
    // Both checks run before the table is touched, so a rejected list leaves the former layers in
    // force.
    std::set<std::string> seen;
    for (const auto& n : backToFront) {
        if (!seen.insert(n).second) throw ArgumentError("sorting layer \"" + n + "\" is listed twice", "backToFront");
    }
    if (seen.count("Default") == 0) throw ArgumentError("the sorting layers must include \"Default\"", "backToFront");
    Table& t = table();
    // A layer missing from the new list keeps its name and id and is left at -1.
    std::fill(t.rank.begin(), t.rank.end(), -1);
    for (std::size_t i = 0; i < backToFront.size(); ++i) {
        int id = findId(backToFront[i]);
        if (id < 0) {
            // On the starting table, {"Default", "Sky"} gives "Sky" id 4 and rank 1, and "Default"
            // rank 0.
            id = static_cast<int>(t.names.size());
            t.names.push_back(backToFront[i]);
            t.rank.push_back(-1);
        }
        t.rank[static_cast<std::size_t>(id)] = static_cast<int>(i);
    }
}

std::vector<std::string> SortingLayer::layers() {
    const Table& t = table();
    std::vector<std::pair<int, std::string>> ranked;
    for (std::size_t id = 0; id < t.names.size(); ++id) {
        if (t.rank[id] >= 0) ranked.emplace_back(t.rank[id], t.names[id]);
    }
    std::sort(ranked.begin(), ranked.end());
    std::vector<std::string> out;
    for (auto& [rank, n] : ranked) out.push_back(n);
    return out;
}

int SortingLayer::NameToID(std::string_view name) {
    const int id = findId(name);
    return id >= 0 && table().rank[static_cast<std::size_t>(id)] >= 0 ? id : -1;
}

const std::string& SortingLayer::IDToName(int id) {
    static const std::string none;
    const Table& t = table();
    return id >= 0 && static_cast<std::size_t>(id) < t.names.size() ? t.names[static_cast<std::size_t>(id)] : none;
}

int SortingLayer::GetLayerValueFromID(int id) {
    const Table& t = table();
    // An id outside the table gives 0, while a layer dropped from the list gives -1.
    return id >= 0 && static_cast<std::size_t>(id) < t.rank.size() ? t.rank[static_cast<std::size_t>(id)] : 0;
}

}  // namespace gr
