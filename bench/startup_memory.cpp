// Start-up and peak memory of the game as a player starts it: each figure
// comes from the built gravity-rover program run as a child process.
// - start-up to first frame: from just before the program is started to its
//   first frame on screen (an offscreen window on software GL), as the game
//   itself reports it with --log-startup; the median of several starts;
// - peak memory: the most resident memory the child ever held (the kernel's
//   peak resident set, as /usr/bin/time -v reports it), for a 600-frame
//   windowed run of level 5 and a 120 s headless run of level 12.
// `bench_startup_memory --quick` starts the game fewer times.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/TempDirectory.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ChildRun {
    bool ok = false;
    std::string err;       // what the child wrote on stderr
    double startedAt = 0;  // steady clock, seconds, just before the start
    long peakKb = 0;       // peak resident set
};

double steadyNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs the game with `args` (stdout to /dev/null, stderr kept) and waits for it.
ChildRun runGame(const std::vector<std::string>& args) {
    ChildRun run;
    const std::string program = std::string(GR_BUILD_DIR) + "/gravity-rover";
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0) env.emplace_back(*e);
    }
    env.emplace_back("SDL_VIDEODRIVER=offscreen");
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int pipeFds[2];
    if (pipe(pipeFds) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    pid_t pid = 0;
    run.startedAt = steadyNow();
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        run.err = program + ": cannot start it (" + std::strerror(spawned) + ")";
        return run;
    }
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        run.err.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.peakKb = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// Seconds from the start to the first frame, from the --log-startup line.
std::optional<double> startupSeconds(const ChildRun& run) {
    const std::string key = "(steady clock ";
    const auto at = run.err.find(key);
    if (at == std::string::npos) return std::nullopt;
    return std::strtod(run.err.c_str() + at + key.size(), nullptr) - run.startedAt;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double megabytes(long kb) { return static_cast<double>(kb) / 1024.0; }

int fail(const std::string& what, const ChildRun& run) {
    std::fprintf(stderr, "bench_startup_memory: %s failed:\n%s\n", what.c_str(), run.err.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    gr::bench::TempDirectory work("gr-bench-startup");
    const auto dataDir = [&](const std::string& name) {
        const fs::path dir = work.path() / name;
        fs::remove_all(dir);
        return dir.string();
    };

    // The first start fills the disk caches (and the GL driver's shader
    // cache), as any start after installing does; the median is of the rest.
    const int starts = quick ? 3 : 9;
    std::vector<double> startup;
    for (int i = 0; i <= starts; ++i) {
        const ChildRun run = runGame({"--frames", "1", "--log-startup", "--data-dir", dataDir("start")});
        const std::optional<double> seconds = startupSeconds(run);
        if (!run.ok || !seconds) return fail("a start of the home screen", run);
        if (i > 0) startup.push_back(*seconds);
    }
    std::printf(
        "start-up to first frame (home screen, offscreen, software GL): median %.3f s, fastest %.3f s, "
        "slowest %.3f s of %d starts\n",
        median(startup), *std::min_element(startup.begin(), startup.end()),
        *std::max_element(startup.begin(), startup.end()), starts);

    const ChildRun windowed = runGame({"--level", "5", "--frames", "600", "--data-dir", dataDir("windowed")});
    if (!windowed.ok) return fail("the windowed level-5 run", windowed);
    std::vector<double> headless;
    for (int i = 0; i < 3; ++i) {
        const ChildRun run = runGame({"--headless", "--level", "12", "--seconds", "120", "--data-dir",
                                      dataDir("headless"), "--report", "/dev/null"});
        if (!run.ok) return fail("the headless level-12 run", run);
        headless.push_back(megabytes(run.peakKb));
    }

    std::printf("FIGURE start-up to first frame: %.3f s (goal <= 0.3)\n", median(startup));
    std::printf("FIGURE peak memory windowed level 5: %.1f MB (goal <= 150)\n", megabytes(windowed.peakKb));
    std::printf("FIGURE peak memory headless level 12: %.1f MB (goal <= 25)\n", median(headless));
    return 0;
}
