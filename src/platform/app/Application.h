#pragma once
// The application services the game uses, reachable from anywhere. The app
// installs its implementation at start-up; until then (and in tests) a
// headless one answers.
#include <string>

#include "platform/app/IApplicationServices.h"

namespace gr {

class Application {
public:
    // Installs `services` (not owned); null goes back to the headless default.
    static void setServices(IApplicationServices* services);
    static IApplicationServices& services();

    static void Quit() { services().Quit(); }
    static OpenUrlResult OpenURL(const std::string& address) { return services().OpenURL(address); }
    static std::string identifier() { return services().identifier(); }
    static int targetFrameRate() { return services().targetFrameRate(); }
    static void setTargetFrameRate(int framesPerSecond) { services().setTargetFrameRate(framesPerSecond); }
    static int screenRefreshRate() { return services().screenRefreshRate(); }
};

}  // namespace gr
