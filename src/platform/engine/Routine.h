#pragma once
// Time-sliced routines: C++20 coroutines that run on the frame loop. A
// behaviour starts one with StartCoroutine; it runs at once up to its first
// wait, then resumes on later frames:
//
//     Routine Blink() {
//         while (true) {
//             co_await WaitForSeconds(0.5f);       // game time; stops at time scale 0
//             sprite->enabled = !sprite->enabled;
//         }
//     }
//     StartCoroutine("Blink", Blink());
//
// Waits: NextFrame (resume next frame), WaitForSeconds (game time),
// WaitForSecondsRealtime (real time), WaitForFixedUpdate (after the next
// fixed step), WaitUntil(predicate) (checked once a frame), and another
// Routine (`co_await Other();` runs it inside this one and continues when it
// ends). Every wait resumes on a later frame than the one it began in, except
// WaitForFixedUpdate, which resumes after the next fixed step.
//
// Frame-loop waits resume in the routines phase, after Update. A routine
// dies with its owner's destruction or deactivation: its frame is destroyed
// and it never resumes. A wait used outside a started routine never resumes.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace gr {

class Behaviour;

// Names a started routine; empty when the start failed. Handles stay valid
// to compare and to stop after the routine has ended.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
struct RoutineState;
}

class [[nodiscard]] Routine {
public:
    struct promise_type {
        detail::RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                if (auto next = h.promise().continuation) return next;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Runs the routine inside the awaiting one; resumes the awaiting one when
    // it ends, rethrowing its error if it failed.
    auto operator co_await() && noexcept {
        struct Awaiter {
            Handle child;
            bool await_ready() noexcept { return !child || child.done(); }
            std::coroutine_handle<> await_suspend(Handle parent) noexcept {
                child.promise().state = parent.promise().state;
                child.promise().continuation = parent;
                return child;
            }
            void await_resume() {
                if (child && child.promise().error) std::rethrow_exception(child.promise().error);
            }
        };
        return Awaiter{handle_};
    }

    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

namespace detail {
enum class WaitKind { None, NextFrame, GameTime, RealTime, FixedStep, Predicate };

// One started routine, kept by the engine's scheduler.
struct RoutineState {
    std::uint64_t id = 0;
    std::string name;
    Behaviour* owner = nullptr;  // cleared by the engine before the owner goes
    bool ownerless = false;
    Routine::Handle root;
    std::coroutine_handle<> resumePoint;
    WaitKind wait = WaitKind::None;
    double until = 0;
    std::int64_t sinceFrame = 0;
    std::function<bool()> predicate;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
};

// Records the wait on the routine's state; the scheduler resumes it.
void suspendRoutine(Routine::Handle h, WaitKind kind, double until, std::function<bool()> predicate = {});
double gameTimeNow();
double realTimeNow();
}  // namespace detail

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::suspendRoutine(h, detail::WaitKind::NextFrame, 0); }
    void await_resume() const noexcept {}
};

// Seconds of game time; does not advance while the time scale is 0.
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::suspendRoutine(h, detail::WaitKind::GameTime, detail::gameTimeNow() + seconds);
    }
    void await_resume() const noexcept {}
};

// Seconds of real time; ignores the time scale.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::suspendRoutine(h, detail::WaitKind::RealTime, detail::realTimeNow() + seconds);
    }
    void await_resume() const noexcept {}
};

// Resumes after the next fixed step (its FixedUpdate hooks and physics).
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::suspendRoutine(h, detail::WaitKind::FixedStep, 0); }
    void await_resume() const noexcept {}
};

// Resumes on the first frame, after the current one, when the predicate holds.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        detail::suspendRoutine(h, detail::WaitKind::Predicate, 0, std::move(predicate));
    }
    void await_resume() const noexcept {}
};

}  // namespace gr
