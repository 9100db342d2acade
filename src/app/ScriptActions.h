#pragma once
// Named actions a script can take that no key or touch stands for: "giveup",
// "next", "revive", "double" (and "pause"/"resume" where a scene has its own
// way). A scene that can do one registers it while it lives:
//
//   Registration giveUp = ScriptActions::set("giveup", [this] { GiveUp(); });
//
// The newest registration of a name is the one that runs; dropping it gives
// the name back to the one before. Main thread only.
#include <cstdint>
#include <functional>
#include <string>

namespace gr {

class ScriptActions {
public:
    using Action = std::function<void()>;

    // Unregisters its action when destroyed.
    class Registration {
    public:
        Registration() = default;
        Registration(Registration&& other) noexcept;
        Registration& operator=(Registration&& other) noexcept;
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;
        ~Registration() { reset(); }
        // Unregisters now.
        void reset();
        explicit operator bool() const { return id_ != 0; }

    private:
        friend class ScriptActions;
        Registration(std::string name, std::uint64_t id) : name_(std::move(name)), id_(id) {}
        std::string name_;
        std::uint64_t id_ = 0;
    };

    [[nodiscard]] static Registration set(const std::string& name, Action action);
    static bool has(const std::string& name);
    // Runs the newest action of that name; false when there is none.
    static bool run(const std::string& name);
};

}  // namespace gr
