#pragma once
// The gas meter: a Timer with nothing added. The level plays it when the
// game starts, on every revive and on every gas pick-up; its end runs the
// level out of gas.
#include "platform/engine/ComponentRegistry.h"
#include "vehicle/Timer.h"

namespace gr {

class GasTank : public Timer {
public:
    GasTank() = default;
    static std::vector<Field> fields() { return Timer::fields(); }
};
GR_COMPONENT(GasTank, "GasTank");

}  // namespace gr
