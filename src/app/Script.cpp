/*
 * Turns the JSON text of a script into a Script, or throws a ScriptError that lists what is wrong
 * with it. Script::load reads the file and hands its text to Script::parse, which passes each
 * entry to readEntry; that fills a ScriptEvent, with readMenuFields and then readInputFields
 * checking the fields it does not check itself. They share one ProblemList, so checking goes on
 * after a mistake, and a Script is built only when that list stays empty. The name tables serve
 * both the reading and to_string, so the two agree on spelling.
 */
#include "app/Script.h"

#include <array>
#include <fstream>
#include <sstream>
#include <utility>

#include "app/RunLength.h"
#include "app/ScriptInput.h"
#include "content/ContentProblem.h"
#include "content/JsonDocument.h"

namespace gr {

namespace {

// One row per ScriptAction. The size is written out, so a new action needs a row and a larger
// count; without a row to_string gives "?" and readEntry refuses the name.
constexpr std::array<std::pair<ScriptAction, std::string_view>, 13> ACTIONS{{
    {ScriptAction::Press, "press"},
    {ScriptAction::Release, "release"},
    {ScriptAction::Tap, "tap"},
    {ScriptAction::Pause, "pause"},
    {ScriptAction::Resume, "resume"},
    {ScriptAction::GiveUp, "giveup"},
    {ScriptAction::Next, "next"},
    {ScriptAction::Revive, "revive"},
    {ScriptAction::Double, "double"},
    {ScriptAction::Click, "click"},
    {ScriptAction::Move, "move"},
    {ScriptAction::Scroll, "scroll"},
    {ScriptAction::ReleaseAll, "releaseall"},
}};
constexpr std::array<std::pair<ScriptControl, std::string_view>, 3> CONTROLS{{
    {ScriptControl::Left, "left"},
    {ScriptControl::Right, "right"},
    {ScriptControl::Rockets, "rockets"},
}};
// A field that is not listed here is refused by readEntry even if a reader handles it, so a new
// field has to be added here too.
constexpr std::array<std::string_view, 11> ENTRY_FIELDS{"t",     "do", "control", "button", "key", "finger",
                                                        "mouse", "x",  "y",       "dx",     "dy"};

// "(a, b, c)" of the names of a table.
template <typename Table>
std::string choices(const Table& table) {
    std::string out = "(";
    for (const auto& entry : table) {
        // Size 1 is just the opening bracket, so the first name gets no comma: CONTROLS gives
        // "(left, right, rockets)".
        if (out.size() > 1) out += ", ";
        // ENTRY_FIELDS holds plain names, the other tables hold pairs. The type is decayed first
        // because entry is a const reference and would never compare equal to string_view.
        if constexpr (std::is_same_v<std::decay_t<decltype(entry)>, std::string_view>) {
            out += entry;
        } else {
            out += entry.second;
        }
    }
    return out + ")";
}

// Looks for an exact match, case included: "tap" gives Tap, "Tap" gives nothing. A value that is
// not a string also gives nothing, and is tested first because get_ref would throw on it.
template <typename Table>
auto fromName(const Table& table, const Json& value) -> std::optional<decltype(table[0].first)> {
    if (!value.is_string()) return std::nullopt;
    const std::string& name = value.get_ref<const std::string&>();
    for (const auto& [item, itemName] : table) {
        if (itemName == name) return item;
    }
    return std::nullopt;
}

// The reverse of fromName over the same table; an item without a row gives "?" rather than an
// error.
template <typename Table, typename Item>
std::string nameIn(const Table& table, Item item) {
    for (const auto& [candidate, name] : table) {
        if (candidate == item) return std::string(name);
    }
    return "?";
}

bool takesControl(ScriptAction action) { return action == ScriptAction::Press || action == ScriptAction::Release; }

// The click's button; false when it is wrong (points are raw-input fields).
bool readMenuFields(const Json& entry, const std::string& path, const std::string& file,
                    std::optional<ScriptAction> action, ScriptEvent& event, ProblemList& problems) {
    bool sound = true;
    const std::string buttonPath = joinPath(path, "button");
    const bool click = action == ScriptAction::Click;
    if (entry.contains("button")) {
        const Json& button = entry["button"];
        // An empty action means "do" was missing or unknown. The button is then checked for its
        // form only, as there is no telling whether it belongs.
        if (action && !click) {
            problems.add(file, buttonPath, to_string(*action) + " takes no button");
            sound = false;
        } else if (!button.is_string() || button.get_ref<const std::string&>().empty()) {
            problems.add(file, buttonPath, "must be a button's object name or caption, not " + button.dump());
            sound = false;
        } else {
            event.button = button.get<std::string>();
        }
    } else if (click) {
        problems.add(file, buttonPath, "missing; click needs the object name or caption of a button");
        sound = false;
    }

    return sound;
}

// Checks one entry; adds what is wrong and returns the event when it is sound.
std::optional<ScriptEvent> readEntry(const Json& entry, const std::string& path, const std::string& file,
                                     ProblemList& problems) {
    // Without an object there are no fields to look at, so this is the one problem that ends the
    // check of an entry early.
    if (!entry.is_object()) {
        problems.add(file, path, "must be an object with \"t\" and \"do\", not " + entry.dump());
        return std::nullopt;
    }
    bool sound = true;
    // Unknown fields are problems, so a misspelt name is reported instead of being silently
    // ignored.
    for (const auto& [key, value] : entry.items()) {
        bool known = false;
        for (std::string_view field : ENTRY_FIELDS) known = known || field == key;
        if (!known) {
            problems.add(file, joinPath(path, key), "unknown field " + choices(ENTRY_FIELDS));
            sound = false;
        }
    }

    ScriptEvent event;
    const std::string tPath = joinPath(path, "t");
    // Presence, type and range are tested in this order because each test relies on the one
    // before: operator[] on a const Json needs an existing key, and get<double> needs a number.
    if (!entry.contains("t")) {
        problems.add(file, tPath, "missing (seconds of unscaled time since the first scene loaded)");
        sound = false;
    } else if (!entry["t"].is_number()) {
        problems.add(file, tPath, "must be a number of seconds, not " + entry["t"].dump());
        sound = false;
    } else if (entry["t"].get<double>() < 0) {
        problems.add(file, tPath, entry["t"].dump() + " is negative; times count from 0");
        sound = false;
    } else if (!(entry["t"].get<double>() <= MAX_RUN_SECONDS)) {
        // The negated <= also brings a NaN here, which is neither below 0 nor at most
        // MAX_RUN_SECONDS.
        problems.add(file, tPath, entry["t"].dump() + " is beyond the longest run; times are 0 to " + MAX_RUN_WORDS);
        sound = false;
    } else {
        event.t = entry["t"].get<double>();
    }

    const std::string doPath = joinPath(path, "do");
    // Stays empty when "do" is missing or unknown. Checks that depend on the action are then
    // skipped, so one bad "do" does not cause follow-on problems.
    std::optional<ScriptAction> action;
    if (!entry.contains("do")) {
        problems.add(file, doPath, "missing " + choices(ACTIONS));
        sound = false;
    } else if (action = fromName(ACTIONS, entry["do"]); !action) {
        problems.add(file, doPath, "unknown action " + entry["do"].dump() + " " + choices(ACTIONS));
        sound = false;
    } else {
        event.action = *action;
    }

    const std::string controlPath = joinPath(path, "control");
    if (entry.contains("control")) {
        if (action && !takesControl(*action)) {
            problems.add(file, controlPath, to_string(*action) + " takes no control");
            sound = false;
        } else if (event.control = fromName(CONTROLS, entry["control"]); !event.control) {
            problems.add(file, controlPath, "unknown control " + entry["control"].dump() + " " + choices(CONTROLS));
            sound = false;
        }
    } else if (action && takesControl(*action) && !entry.contains("key") && !entry.contains("finger") &&
               !entry.contains("mouse")) {
        // A press or release needs just one of control, key, finger and mouse; naming more than
        // one is caught in readInputFields.
        problems.add(file, controlPath,
                     "missing; " + to_string(*action) + " needs a control " + choices(CONTROLS) +
                         ", or a key, finger or mouse button");
        sound = false;
    }
    // Both readers run even if the entry is already unsound, so its other mistakes are reported in
    // the same pass. readInputFields needs a known action, since its rules depend on it.
    if (!readMenuFields(entry, path, file, action, event, problems)) sound = false;
    if (action && !readInputFields(entry, path, file, *action, event, problems)) sound = false;
    if (!sound) return std::nullopt;
    return event;
}

}  // namespace

std::string to_string(ScriptAction action) { return nameIn(ACTIONS, action); }
std::string to_string(ScriptControl control) { return nameIn(CONTROLS, control); }

Script Script::parse(std::string_view text, const std::string& file) {
    ProblemList problems;
    const Json root = parseContentJson(text, file, problems);
    std::vector<ScriptEvent> events;
    // Text that did not parse leaves nothing to check, so only the parse problems are reported.
    if (problems.empty()) {
        if (!root.is_object()) {
            problems.add(file, "", "a script is a JSON object with an \"events\" list, not " + root.dump());
        } else if (!root.contains("events")) {
            problems.add(file, "events", "missing; a script is {\"events\": [{\"t\": 0.5, \"do\": \"tap\"}, ...]}");
        } else if (!root["events"].is_array()) {
            problems.add(file, "events", "must be a list of entries, not " + root["events"].dump());
        } else {
            for (const auto& [key, value] : root.items()) {
                if (key != "events") problems.add(file, key, "unknown field (events)");
            }
            // Time order is checked between sound entries only, so one bad
            // time is reported once.
            std::optional<double> previous;
            std::string previousText;
            const Json& list = root["events"];
            for (std::size_t i = 0; i < list.size(); ++i) {
                const std::string path = indexPath("events", i);
                std::optional<ScriptEvent> event = readEntry(list[i], path, file, problems);
                if (!event) continue;
                if (previous && event->t < *previous) {
                    problems.add(file, joinPath(path, "t"),
                                 list[i]["t"].dump() + " is earlier than the entry before it (" + previousText +
                                     "); list the entries in time order");
                }
                // Moves on even after an order problem, so each entry is compared with the sound
                // entry just before it: times 5, 3, 4 give one problem, at the 3.
                previous = event->t;
                previousText = list[i]["t"].dump();
                events.push_back(*event);
            }
        }
    }
    // A single problem rejects the whole script. An empty events list is not a problem and gives a
    // Script without events.
    if (!problems.empty()) {
        std::string message = problems.text();
        while (!message.empty() && message.back() == '\n') message.pop_back();
        throw ScriptError(message);
    }
    return Script(std::move(events));
}

Script Script::load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    // Opening a directory can succeed on some platforms, hence the second test. Passing ec keeps
    // is_directory from throwing, so a failure there cannot replace the ScriptError.
    if (!in || std::filesystem::is_directory(path, ec)) {
        throw ScriptError(path.string() + ": cannot read the script file");
    }
    std::stringstream text;
    // An empty file sets the fail bit on text, but str() still returns an empty string and parse
    // decides what to report.
    text << in.rdbuf();
    return parse(text.str(), path.string());
}

}  // namespace gr
