#pragma once
// Application services on a desktop: addresses go to the desktop's opener
// (xdg-open), started directly with the address as its one argument, never
// through a shell.
#include <sys/types.h>
#include <string>
#include <vector>

#include "platform/app/IApplicationServices.h"

namespace gr {

class DesktopApplicationServices final : public IApplicationServices {
public:
    explicit DesktopApplicationServices(std::string identifier = DEFAULT_APP_IDENTIFIER,
                                        std::string opener = "xdg-open");
    ~DesktopApplicationServices() override;

    void Quit() override { quit_ = true; }
    bool quitRequested() const override { return quit_; }
    OpenUrlResult OpenURL(const std::string& address) override;
    std::string identifier() const override { return identifier_; }
    int targetFrameRate() const override { return targetFrameRate_; }
    void setTargetFrameRate(int framesPerSecond) override { targetFrameRate_ = framesPerSecond; }
    // The display's mode when video is up, else 60.
    int screenRefreshRate() const override;

    // Waits for every opener started so far to exit.
    void waitForOpeners();

private:
    void reapFinished();

    std::string identifier_;
    std::string opener_;
    bool quit_ = false;
    int targetFrameRate_ = -1;
    std::vector<pid_t> children_;
};

}  // namespace gr
