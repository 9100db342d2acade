#pragma once
// What the game asks of the application around it: quitting, opening a web
// or store address, the app's identifier, and frame rates.
#include <string>

namespace gr {

// The identifier the game reports when the platform gives none.
constexpr const char* DEFAULT_APP_IDENTIFIER = "com.gravityrover.game";

enum class OpenUrlResult {
    Opened,   // handed to the platform's opener
    Refused,  // not an address the game may open (see AddressPolicy)
    Failed,   // allowed, but the opener could not be started
};

class IApplicationServices {
public:
    virtual ~IApplicationServices() = default;

    // Asks the main loop to stop after the current frame.
    virtual void Quit() = 0;
    virtual bool quitRequested() const = 0;
    // Opens an http, https or market address; anything else is refused.
    virtual OpenUrlResult OpenURL(const std::string& address) = 0;
    // The installed app's own identifier (the store page names it).
    virtual std::string identifier() const = 0;
    // Frames per second the main loop aims at; -1 for the platform default.
    virtual int targetFrameRate() const = 0;
    virtual void setTargetFrameRate(int framesPerSecond) = 0;
    // The screen's refresh rate in hertz.
    virtual int screenRefreshRate() const = 0;
};

}  // namespace gr
