#pragma once
// Keeps the engine's started routines and resumes them when their waits end.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Routine.h"

namespace gr {

class GameObject;

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler() { clear(); }

    // Runs the routine up to its first wait. A null owner makes an engine
    // routine that lives until it ends or is stopped.
    RoutineHandle start(Behaviour* owner, std::string name, Routine routine);
    // Stops the routine if it is still running (and, with an owner given,
    // belongs to it).
    void stop(RoutineHandle handle, const Behaviour* owner);
    void stopNamed(const Behaviour* owner, const std::string& name);
    void stopAllOf(const Behaviour* owner);
    void stopAllOnObject(const GameObject* object);
    bool isRunning(RoutineHandle handle) const;
    std::size_t count() const;

    // Resumes routines waiting on the frame loop (next frame, seconds, predicates).
    void resumeFrameWaits();
    // Resumes routines waiting for the fixed step that just ran.
    void resumeFixedWaits();
    // Destroys every routine without resuming it.
    void clear();

private:
    void resume(detail::RoutineState& state);
    void kill(detail::RoutineState& state);
    void compact();
    template <typename Pred>
    void stopWhere(Pred pred);

    std::vector<std::unique_ptr<detail::RoutineState>> entries_;
    std::uint64_t nextId_ = 0;
    int iterating_ = 0;
};

}  // namespace gr
