/*
 * Keeps one process-wide table of callbacks in which each name has a stack of registrations.
 * ScriptActions::set pushes an entry and returns the Registration that owns it, run calls the
 * newest entry, and reset removes the owner's entry wherever it sits in the stack.
 */
#include "app/ScriptActions.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace gr {

namespace {

struct Entry {
    std::uint64_t id = 0;
    ScriptActions::Action action;
};

// Per name, the registrations oldest first.
std::map<std::string, std::vector<Entry>>& table() {
    static std::map<std::string, std::vector<Entry>> entries;
    return entries;
}
// Starts at 1 because id 0 marks a Registration that owns nothing.
std::uint64_t nextId = 1;

}  // namespace

ScriptActions::Registration::Registration(Registration&& other) noexcept
    : name_(std::move(other.name_)), id_(std::exchange(other.id_, 0)) {}

ScriptActions::Registration& ScriptActions::Registration::operator=(Registration&& other) noexcept {
    if (this != &other) {
        reset();
        name_ = std::move(other.name_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void ScriptActions::Registration::reset() {
    if (id_ == 0) return;
    auto found = table().find(name_);
    if (found != table().end()) {
        std::erase_if(found->second, [this](const Entry& e) { return e.id == id_; });
        // Names with no entries must go: has only looks for the name, and run calls back() on the
        // list, which must not be empty.
        if (found->second.empty()) table().erase(found);
    }
    id_ = 0;
}

ScriptActions::Registration ScriptActions::set(const std::string& name, Action action) {
    const std::uint64_t id = nextId++;
    table()[name].push_back({id, std::move(action)});
    return Registration(name, id);
}

bool ScriptActions::has(const std::string& name) { return table().count(name) != 0; }

bool ScriptActions::run(const std::string& name) {
    auto found = table().find(name);
    if (found == table().end()) return false;
    // A copy, so the action may register or unregister names while it runs.
    const Action action = found->second.back().action;
    if (action) action();
    return true;
}

}  // namespace gr
