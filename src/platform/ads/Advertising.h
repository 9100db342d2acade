#pragma once
// The advertising network the game talks to, reachable from any scene. The
// app installs its network at start-up; until then, and wherever none is
// installed, the stand-in that never has an advertisement answers.
#include "platform/ads/IAdvertising.h"

namespace gr {

class Advertising {
public:
    // Installs `network` (not owned; it must outlive its use); null goes back to the stand-in.
    static void setCurrent(IAdvertising* network);
    static IAdvertising& current();
    // Whether a network is installed (and not just the stand-in answering).
    static bool installed();
};

}  // namespace gr
