/*
 * Starts the opener as a child process for each accepted address and keeps its process id until
 * the child has been collected. Finished children are collected without blocking on the next
 * OpenURL() and at destruction, while waitForOpeners() blocks until all have exited.
 */
#include "platform/app/DesktopApplicationServices.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "platform/app/AddressPolicy.h"
#include "platform/engine/Log.h"

// POSIX leaves it to the program to declare this variable; it passes the game's environment on to
// the opener.
extern char** environ;

namespace gr {

namespace {
constexpr int FALLBACK_REFRESH_RATE = 60;
}

DesktopApplicationServices::DesktopApplicationServices(std::string identifier, std::string opener)
    : identifier_(std::move(identifier)), opener_(std::move(opener)) {}

// Openers still running at this point are left to run, not waited for.
DesktopApplicationServices::~DesktopApplicationServices() { reapFinished(); }

OpenUrlResult DesktopApplicationServices::OpenURL(const std::string& address) {
    reapFinished();
    if (const std::string why = AddressPolicy::problem(address); !why.empty()) {
        Log::Warning("refused to open \"" + address.substr(0, 200) + "\": " + why);
        return OpenUrlResult::Refused;
    }
    std::string program = opener_;
    // argv takes pointers to mutable characters, so the strings are copied first.
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself, so the message uses rc and not errno. Success
    // means only that the process started; the opener's exit status is not looked at.
    if (rc != 0) {
        Log::Error("could not start " + opener_ + " to open \"" + address + "\": " + std::strerror(rc));
        return OpenUrlResult::Failed;
    }
    children_.push_back(pid);
    return OpenUrlResult::Opened;
}

void DesktopApplicationServices::reapFinished() {
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        // A result of 0 means the child is still running and stays listed. ECHILD means there is
        // no such child left to wait for, so its id is dropped too.
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

void DesktopApplicationServices::waitForOpeners() {
    for (pid_t pid : children_) {
        int status = 0;
        // A signal can interrupt the wait, which must then be repeated or the child would be
        // forgotten while still running.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    children_.clear();
}

int DesktopApplicationServices::screenRefreshRate() const {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return FALLBACK_REFRESH_RATE;
    SDL_DisplayMode mode;
    // SDL reports a refresh rate of 0 when it does not know it, so that also gives the fallback.
    // Display 0 is the one asked.
    if (SDL_GetCurrentDisplayMode(0, &mode) != 0 || mode.refresh_rate <= 0) return FALLBACK_REFRESH_RATE;
    return mode.refresh_rate;
}

}  // namespace gr
