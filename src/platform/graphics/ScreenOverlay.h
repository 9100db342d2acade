#pragma once
// A colour laid over the whole screen after every camera has drawn (fades to
// and from black). Its alpha is how much it covers; an alpha of 0 draws
// nothing. Several overlays draw in `sortingOrder`, lowest first.
#include <vector>

#include "foundation/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/graphics/LiveRegistry.h"

namespace gr {

class ScreenOverlay : public Behaviour {
public:
    Color color = Color::clear();
    int sortingOrder = 0;

    ScreenOverlay() = default;
    ScreenOverlay(const ScreenOverlay&) = default;

    static std::vector<Field> fields();
    ~ScreenOverlay() override;

    void OnEnable() override;
    void OnDisable() override;

    // The enabled overlays, lowest sorting order first.
    static std::vector<ScreenOverlay*> all();

private:
    LiveRegistry<ScreenOverlay>::Slot slot_;
};
GR_COMPONENT(ScreenOverlay, "ScreenOverlay");

}  // namespace gr
