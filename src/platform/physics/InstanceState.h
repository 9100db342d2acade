#pragma once
// State a physics component keeps for its own live instance only: handles
// into Box2D and the world's bookkeeping. Copying the component (Instantiate
// copies components) gives the copy a fresh default state, so two components
// never share a body, fixture or joint.
namespace gr {

template <typename T>
class InstanceState {
public:
    InstanceState() = default;
    InstanceState(const InstanceState& /*other*/) {}
    InstanceState& operator=(const InstanceState& /*other*/) { return *this; }

    T* operator->() { return &value_; }
    const T* operator->() const { return &value_; }
    T& operator*() { return value_; }
    const T& operator*() const { return value_; }

private:
    T value_{};
};

}  // namespace gr
