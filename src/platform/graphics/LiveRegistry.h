#pragma once
// A list of the live members of a kind (enabled renderers, cameras,
// overlays) with constant-time join and leave. Each member keeps a Slot,
// which copies as empty, so a copied component starts outside the list.
#include <cstdint>
#include <vector>

namespace gr {

template <typename T>
class LiveRegistry {
public:
    class Slot {
    public:
        Slot() = default;
        Slot(const Slot& /*other*/) {}
        Slot& operator=(const Slot& /*other*/) { return *this; }
        bool joined() const { return index_ >= 0; }

    private:
        friend class LiveRegistry;
        std::int64_t index_ = -1;
    };

    void join(T* item, Slot& slot) {
        if (slot.joined()) return;
        slot.index_ = static_cast<std::int64_t>(items_.size());
        items_.push_back(item);
        slots_.push_back(&slot);
    }
    void leave(Slot& slot) {
        if (!slot.joined()) return;
        const auto i = static_cast<std::size_t>(slot.index_);
        items_[i] = items_.back();
        slots_[i] = slots_.back();
        slots_[i]->index_ = slot.index_;
        items_.pop_back();
        slots_.pop_back();
        slot.index_ = -1;
    }
    const std::vector<T*>& items() const { return items_; }

private:
    std::vector<T*> items_;
    std::vector<Slot*> slots_;
};

}  // namespace gr
