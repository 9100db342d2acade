/*
 * Runs coroutines in slices. A started routine runs until it waits; the wait is noted in its
 * RoutineState, and one of the two resume passes continues it when due. Routines may start or stop
 * others while a pass walks the entries, so ended ones are only marked finished and compact erases
 * them once no pass is active.
 */
#include "platform/engine/RoutineScheduler.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace gr {

namespace {
// Frame times are sums of many small steps; a wait due "now" must not slip a
// frame because of rounding.
constexpr double TIME_TOLERANCE = 1e-6;

std::string describe(const detail::RoutineState& s) {
    std::string text = s.name.empty() ? std::string("routine") : "routine \"" + s.name + "\"";
    if (s.owner != nullptr) text += " of \"" + s.owner->name() + "\"";
    return text;
}
}  // namespace

namespace detail {
void suspendRoutine(Routine::Handle h, WaitKind kind, double until, std::function<bool()> predicate) {
    RoutineState* s = h.promise().state;
    if (s == nullptr) return;  // not started by the engine: stays suspended
    // This may be a nested routine's handle: the innermost one resumes, while `root` still names
    // the outermost.
    s->resumePoint = h;
    s->wait = kind;
    // An absolute time for timed waits: 0.5 seconds begun at 2.0 gives 2.5.
    s->until = until;
    s->sinceFrame = Time::frameCount();
    s->predicate = std::move(predicate);
}
double gameTimeNow() { return Time::timeAsDouble(); }
double realTimeNow() { return Time::realtimeAsDouble(); }
}  // namespace detail

RoutineHandle RoutineScheduler::start(Behaviour* owner, std::string name, Routine routine) {
    // From here the entry owns the coroutine frame, and kill destroys it.
    Routine::Handle h = routine.release();
    if (!h) return {};
    auto entry = std::make_unique<detail::RoutineState>();
    entry->id = ++nextId_;
    entry->name = std::move(name);
    entry->owner = owner;
    entry->ownerless = owner == nullptr;
    entry->root = h;
    entry->resumePoint = h;
    // Must be set before the first resume, because suspendRoutine ignores a routine without state.
    h.promise().state = entry.get();
    detail::RoutineState& state = *entry;
    entries_.push_back(std::move(entry));
    // Taken before the run, since a routine that ends at once is erased by compact, and `state`
    // with it.
    const RoutineHandle handle{state.id};
    // Keeps compact from erasing this entry if the routine starts or stops others while it runs.
    ++iterating_;
    resume(state);
    --iterating_;
    compact();
    return handle;
}

void RoutineScheduler::resume(detail::RoutineState& s) {
    std::coroutine_handle<> point = std::exchange(s.resumePoint, {});
    // Cleared first so that a wait still at None after the run shows the routine suspended without
    // going through suspendRoutine.
    s.wait = detail::WaitKind::None;
    s.predicate = nullptr;
    s.running = true;
    point.resume();
    s.running = false;
    if (s.root.done()) {
        // Errors are logged here and go no further, so one failing routine doesn't stop the
        // others. The message is built before kill clears the owner it names.
        if (s.root.promise().error) {
            try {
                std::rethrow_exception(s.root.promise().error);
            } catch (const std::exception& e) {
                Log::Error(describe(s) + " failed: " + e.what());
            } catch (...) {
                Log::Error(describe(s) + " failed");
            }
        }
        kill(s);
    } else if (s.stopRequested) {
        kill(s);
    } else if (s.wait == detail::WaitKind::None) {
        Log::Warning(describe(s) + " waited on something the engine cannot resume; it was stopped");
        kill(s);
    }
}

void RoutineScheduler::kill(detail::RoutineState& s) {
    if (s.finished) return;
    s.owner = nullptr;  // the owner may be on its way out
    if (s.running) {
        s.stopRequested = true;  // destroyed once it reaches its next wait
        return;
    }
    // Marked before the frame is destroyed, because destructors in it may call back into the
    // scheduler; a second kill then returns at once.
    s.finished = true;
    if (s.root) {
        Routine::Handle root = std::exchange(s.root, {});
        // Routines being awaited live in their parent's frame, so destroying the root destroys
        // them too.
        root.destroy();
    }
}

// Kills the unfinished entries that `pred` accepts. The loop goes by index and rereads the size
// because destroying a frame can run code that adds entries.
template <typename Pred>
void RoutineScheduler::stopWhere(Pred pred) {
    ++iterating_;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        detail::RoutineState& s = *entries_[i];
        if (!s.finished && pred(s)) kill(s);
    }
    --iterating_;
    compact();
}

void RoutineScheduler::stop(RoutineHandle handle, const Behaviour* owner) {
    if (!handle) return;
    // A null owner stops the routine whoever owns it; otherwise the owner must match.
    stopWhere(
        [&](const detail::RoutineState& s) { return s.id == handle.id && (owner == nullptr || s.owner == owner); });
}

void RoutineScheduler::stopNamed(const Behaviour* owner, const std::string& name) {
    // The ownerless test keeps a null `owner` from matching routines that were started without
    // one.
    stopWhere([&](const detail::RoutineState& s) { return s.owner == owner && !s.ownerless && s.name == name; });
}

void RoutineScheduler::stopAllOf(const Behaviour* owner) {
    stopWhere([&](const detail::RoutineState& s) { return s.owner == owner && !s.ownerless; });
}

void RoutineScheduler::stopAllOnObject(const GameObject* object) {
    // The owner is checked first because kill clears it, even on an entry that is still running.
    stopWhere([&](const detail::RoutineState& s) { return s.owner != nullptr && &s.owner->gameObject() == object; });
}

bool RoutineScheduler::isRunning(RoutineHandle handle) const {
    // A routine asked to stop counts as ended, even while its code is still running up to its next
    // wait.
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& s) { return s->id == handle.id && !s->finished && !s->stopRequested; });
}

std::size_t RoutineScheduler::count() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [](const auto& s) { return !s->finished && !s->stopRequested; }));
}

void RoutineScheduler::resumeFrameWaits() {
    const std::int64_t frame = Time::frameCount();
    // With a wait due at 2.5, a clock reading 2.4999995 becomes 2.5000005 and counts as due.
    const double gameTime = Time::timeAsDouble() + TIME_TOLERANCE;
    const double realTime = Time::realtimeAsDouble() + TIME_TOLERANCE;
    ++iterating_;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        detail::RoutineState& s = *entries_[i];
        // Waits recorded this frame are skipped, so a routine that has just resumed or started
        // during this loop doesn't run again until a later frame.
        if (s.finished || s.running || s.sinceFrame >= frame) continue;
        bool ready = false;
        switch (s.wait) {
            case detail::WaitKind::NextFrame:
                ready = true;
                break;
            case detail::WaitKind::GameTime:
                ready = gameTime >= s.until;
                break;
            case detail::WaitKind::RealTime:
                ready = realTime >= s.until;
                break;
            case detail::WaitKind::Predicate: {
                try {
                    // An empty predicate counts as true.
                    ready = !s.predicate || s.predicate();
                } catch (const std::exception& e) {
                    Log::Error(describe(s) + " wait condition failed: " + e.what());
                    kill(s);
                }
                break;
            }
            case detail::WaitKind::FixedStep:
            case detail::WaitKind::None:
                break;
        }
        // The predicate may have stopped its own routine and still returned true, so `finished` is
        // checked again.
        if (ready && !s.finished) resume(s);
    }
    --iterating_;
    compact();
}

void RoutineScheduler::resumeFixedWaits() {
    ++iterating_;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        detail::RoutineState& s = *entries_[i];
        // There is no frame check here, so with several fixed steps in one frame a routine can
        // resume once per step.
        if (!s.finished && !s.running && s.wait == detail::WaitKind::FixedStep) resume(s);
    }
    --iterating_;
    compact();
}

void RoutineScheduler::clear() {
    ++iterating_;
    for (auto& s : entries_) {
        // With `running` set, kill would only note a stop request and leave the entry in place.
        s->running = false;
        kill(*s);
    }
    --iterating_;
    compact();
}

void RoutineScheduler::compact() {
    // Passes nest: a routine resumed by a pass that starts another takes the count from 1 to 2 and
    // back to 1, so the inner compact does nothing and the outer one erases.
    if (iterating_ > 0) return;
    std::erase_if(entries_, [](const auto& s) { return s->finished; });
}

}  // namespace gr
