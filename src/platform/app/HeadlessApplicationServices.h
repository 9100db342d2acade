/*
 * Implements the application services purely in memory, so their effects can be read back.
 * Addresses go through the same AddressPolicy check as on the desktop, and accepted ones are
 * appended to a list that is never emptied. Quitting and the frame rate only set fields for the
 * caller to query.
 */
#pragma once
// Application services for headless runs and tests: nothing is opened; the
// addresses the game would have opened are kept for inspection.
#include <string>
#include <vector>

#include "platform/app/AddressPolicy.h"
#include "platform/app/IApplicationServices.h"
#include "platform/engine/Log.h"

namespace gr {

class HeadlessApplicationServices final : public IApplicationServices {
public:
    // The refresh rate is returned exactly as given here, so a test can pose as a screen of
    // another speed, such as 120.
    explicit HeadlessApplicationServices(std::string identifier = DEFAULT_APP_IDENTIFIER, int refreshRate = 60)
        : identifier_(std::move(identifier)), refreshRate_(refreshRate) {}

    void Quit() override { quit_ = true; }
    bool quitRequested() const override { return quit_; }
    OpenUrlResult OpenURL(const std::string& address) override {
        if (const std::string why = AddressPolicy::problem(address); !why.empty()) {
            // A refused address can be of any length, so the log shows at most its first 200
            // characters.
            Log::Warning("refused to open \"" + address.substr(0, 200) + "\": " + why);
            return OpenUrlResult::Refused;
        }
        opened_.push_back(address);
        // Opened here means accepted and recorded; Failed is never returned, as no process is
        // started.
        return OpenUrlResult::Opened;
    }
    std::string identifier() const override { return identifier_; }
    int targetFrameRate() const override { return targetFrameRate_; }
    void setTargetFrameRate(int framesPerSecond) override { targetFrameRate_ = framesPerSecond; }
    int screenRefreshRate() const override { return refreshRate_; }

    // Addresses accepted so far, in order.
    const std::vector<std::string>& opened() const { return opened_; }

private:
    std::string identifier_;
    int refreshRate_;
    bool quit_ = false;
    int targetFrameRate_ = -1;
    std::vector<std::string> opened_;
};

}  // namespace gr
