#pragma once
// Multicast event. Handlers run in subscription order; a handler subscribed
// twice runs twice; raising with no handler does nothing. Subscribing inside a
// handler is safe (the new handler first runs on the next raise), and so is
// unsubscribing (a handler removed during a raise is not called afterwards,
// because its owner may be gone).
//
// `subscribe` returns a Subscription token that unsubscribes when it is
// destroyed, so a behaviour that keeps its tokens as members, or in a
// Subscriptions bag it clears when disabled, never leaves a dangling handler.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace gr {

namespace detail {
// Type-erased view of an event's handler list, so a token can unsubscribe
// without knowing the event's argument types.
struct EventStateBase {
    virtual ~EventStateBase() = default;
    virtual void remove(std::uint64_t id) = 0;
};
}  // namespace detail

// Owns one subscription; unsubscribes when destroyed or reset. Move-only.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventStateBase> state, std::uint64_t id)
        : state_(std::move(state)), id_(id) {}
    Subscription(Subscription&& o) noexcept : state_(std::move(o.state_)), id_(std::exchange(o.id_, 0)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            reset();
            state_ = std::move(o.state_);
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    // Unsubscribes now. Safe to call more than once, and after the event is gone.
    void reset() {
        if (id_ != 0) {
            if (auto s = state_.lock()) s->remove(id_);
            id_ = 0;
        }
        state_.reset();
    }
    // True while the handler is still subscribed to a live event.
    bool active() const { return id_ != 0 && !state_.expired(); }

private:
    std::weak_ptr<detail::EventStateBase> state_;
    std::uint64_t id_ = 0;
};

// A bag of subscriptions released together, e.g. when a behaviour is disabled.
class Subscriptions {
public:
    void add(Subscription s) { tokens_.push_back(std::move(s)); }
    Subscriptions& operator+=(Subscription s) {
        add(std::move(s));
        return *this;
    }
    void clear() { tokens_.clear(); }
    std::size_t size() const { return tokens_.size(); }

private:
    std::vector<Subscription> tokens_;
};

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // Copying an object copies none of its listeners: the copy starts empty.
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    // Adds a handler; it stays subscribed as long as the token lives.
    [[nodiscard]] Subscription subscribe(Handler handler) {
        auto& s = state();
        const std::uint64_t id = ++s.nextId;
        s.slots.push_back({id, std::move(handler)});
        return Subscription(state_, id);
    }

    // Calls every handler with the arguments, in subscription order.
    void invoke(Args... args) const {
        if (!state_) return;
        auto keepAlive = state_;  // a handler may destroy the event's owner
        State& s = *keepAlive;
        ++s.raising;
        const std::size_t n = s.slots.size();  // handlers added now wait for the next raise
        for (std::size_t i = 0; i < n; ++i) {
            if (s.slots[i].id == 0) continue;  // removed during this raise
            Handler h = s.slots[i].fn;         // the slot vector may grow while it runs
            h(args...);
        }
        if (--s.raising == 0 && s.removedWhileRaising) s.compact();
    }
    void operator()(Args... args) const { invoke(args...); }

    std::size_t handlerCount() const {
        if (!state_) return 0;
        std::size_t n = 0;
        for (const auto& slot : state_->slots) n += slot.id != 0;
        return n;
    }
    bool empty() const { return handlerCount() == 0; }
    // Drops every handler; their tokens become inactive.
    void clear() { state_.reset(); }

private:
    struct Slot {
        std::uint64_t id;
        Handler fn;
    };
    struct State final : detail::EventStateBase {
        std::vector<Slot> slots;
        std::uint64_t nextId = 0;
        int raising = 0;
        bool removedWhileRaising = false;

        void remove(std::uint64_t id) override {
            for (auto& slot : slots) {
                if (slot.id == id) {
                    if (raising > 0) {
                        slot.id = 0;  // keep indices stable for the running raise
                        slot.fn = nullptr;
                        removedWhileRaising = true;
                    } else {
                        slots.erase(slots.begin() + (&slot - slots.data()));
                    }
                    return;
                }
            }
        }
        void compact() {
            std::erase_if(slots, [](const Slot& s) { return s.id == 0; });
            removedWhileRaising = false;
        }
    };

    State& state() {
        if (!state_) state_ = std::make_shared<State>();
        return *state_;
    }

    std::shared_ptr<State> state_;
};

}  // namespace gr
