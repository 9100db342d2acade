/*
 * Carries collect requests to training environments, within this process or through worker
 * processes, with serveRequest() doing the work in both cases. In a worker, runWorker() sends
 * Hello and then answers each Collect with Collected until it reads Quit, meets a closed pipe or
 * fails. On the learner's side WorkerPool starts the processes, takes every Hello before the first
 * request, and then alternates send() and receive(). The spec from worker 0's Hello is what later
 * answers are decoded against.
 */
#include "trainer/Workers.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/agents/PolicyRunner.h"

namespace gr::train {

// The generator is rebuilt from state_ and its state stored back, so successive calls continue one
// sequence. A draw of 0.7 on a branch of 3 actions gives 2.1, which truncates to action 2.
void RandomDecisions::decide(std::span<const float>, std::span<int> actions) {
    PolicyRng rng(state_);
    for (std::size_t b = 0; b < actions.size(); ++b) {
        actions[b] = static_cast<int>(rng.uniform() * static_cast<float>(spec_.branches[b]));
        // Keeps the index inside the branch should the float product come out at the branch's
        // size.
        if (actions[b] >= spec_.branches[b]) actions[b] = spec_.branches[b] - 1;
    }
    state_ = rng.state();
}

// The two reserved names are compared first, since they are not policy files and parsePolicy()
// must not see them. A null decision maker stands for the built-in controller.
Collected serveRequest(TrainingEnvironment& environment, const CollectRequest& request) {
    if (request.policy == FALLBACK_POLICY) return environment.collect(nullptr, request.decisions);
    if (request.policy == RANDOM_POLICY) {
        RandomDecisions random(environment.spec(), request.seed);
        return environment.collect(&random, request.decisions);
    }
    PolicyReadResult read = parsePolicy(request.policy);
    if (!read.policy) {
        const auto& p = read.problems.front();
        throw ProtocolError("the policy sent is broken: " + p.field + ": " + p.message);
    }
    PolicyRunner runner(std::make_shared<const Policy>(std::move(*read.policy)));
    // The runner is given this generator's address, so it has to stay alive until collect()
    // returns. A greedy request leaves the runner without it.
    PolicyRng rng(request.seed);
    if (!request.greedy) runner.sampleWith(&rng);
    return environment.collect(&runner, request.decisions);
}

LocalEnvironments::LocalEnvironments(std::vector<std::unique_ptr<TrainingEnvironment>> environments)
    : environments_(std::move(environments)) {
    // The spec is read from the first environment, so there must be one.
    if (environments_.empty()) throw std::invalid_argument("no environments to train on");
    spec_ = environments_.front()->spec();
}

// Pairs requests and environments by index; there must be at least one request per environment.
std::vector<Collected> LocalEnvironments::collect(const std::vector<CollectRequest>& requests) {
    std::vector<Collected> out;
    for (std::size_t i = 0; i < environments_.size(); ++i) out.push_back(serveRequest(*environments_[i], requests[i]));
    return out;
}

int runWorker(TrainingEnvironment& environment, int in, int out) {
    // Ctrl-C is the learner's to handle: it stops us by closing the pipe.
    std::signal(SIGINT, SIG_IGN);
    // Writing to a pipe the learner has closed then fails with an error that can be caught, where
    // the signal would end the process.
    std::signal(SIGPIPE, SIG_IGN);
    const EnvironmentSpec spec = environment.spec();
    try {
        writeMessage(out, MessageType::Hello, encodeSpec(spec));
        for (;;) {
            // Only the read has its own handler, because a failed read means an ordinary end.
            // Errors from decoding or from the environment reach the outer handler, which reports
            // them and returns 1.
            Message message;
            try {
                message = readMessage(in, "the learner");
            } catch (const ProtocolError&) {
                return 0;  // the learner went away
            }
            if (message.type == MessageType::Quit) return 0;
            if (message.type != MessageType::Collect) {
                throw ProtocolError("unexpected message type " + std::to_string(static_cast<int>(message.type)));
            }
            const Collected collected = serveRequest(environment, decodeRequest(message.payload));
            writeMessage(out, MessageType::Collected, encodeCollected(collected));
        }
    } catch (const std::exception& e) {
        reportFailure(out, e.what());
        return 1;
    }
}

void reportFailure(int out, const std::string& text) noexcept {
    try {
        // The text travels as bare bytes without a terminator; the pool rebuilds it from the
        // payload's length.
        writeMessage(out, MessageType::Failure,
                     std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    } catch (const std::exception&) {
        // The learner is gone; there is nobody left to tell.
    }
}

namespace {

// Resetting to -1 makes a second call harmless: the number may by then belong to another open
// file.
void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

WorkerPool::WorkerPool(const std::string& program, const std::vector<std::string>& arguments, int count,
                       const std::atomic<bool>* stop)
    : stop_(stop) {
    std::signal(SIGPIPE, SIG_IGN);
    for (int i = 0; i < count; ++i) {
        int down[2];
        int up[2];
        // Close-on-exec keeps workers started later from inheriting the ends of earlier pipes. A
        // stray copy of a write end would stop its reader from ever seeing the pipe close.
        if (::pipe2(down, O_CLOEXEC) != 0 || ::pipe2(up, O_CLOEXEC) != 0) {
            throw ProtocolError(std::string("cannot make the worker pipes: ") + std::strerror(errno));
        }
        std::vector<std::string> args;
        args.push_back(program);
        args.insert(args.end(), arguments.begin(), arguments.end());
        for (const auto& extra : {std::string("--in-fd"), std::to_string(down[0]), std::string("--out-fd"),
                                  std::to_string(up[1]), std::string("--index"), std::to_string(i)}) {
            args.push_back(extra);
        }
        std::vector<char*> argv;
        // The pointers refer into args, which must be complete by now: another push_back could
        // move the strings.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t parent = ::getpid();
        const pid_t pid = ::fork();
        if (pid < 0) throw ProtocolError(std::string("cannot start a worker: ") + std::strerror(errno));
        if (pid == 0) {
            // The worker keeps only its own two ends, and dies with the learner.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            // Out of the terminal's process group: Ctrl-C is for the learner.
            ::setpgid(0, 0);
            // The death signal covers only a parent that dies after prctl(). If the learner was
            // gone before that, the parent has changed and the child leaves by itself.
            if (::getppid() != parent) ::_exit(1);
            ::fcntl(down[0], F_SETFD, 0);
            ::fcntl(up[1], F_SETFD, 0);
            ::execv(program.c_str(), argv.data());
            // Reached only when execv() fails. write() and _exit() avoid flushing output buffers
            // or running exit handlers copied from the learner.
            const char* message = "gr-train: cannot start a worker process\n";
            [[maybe_unused]] const auto ignored = ::write(2, message, std::strlen(message));
            ::_exit(127);
        }
        ::close(down[0]);
        ::close(up[1]);
        // The learner has just closed its copies of the worker's two ends; holding the write end
        // would hide the worker's death from reads on the other end.
        workers_.push_back({pid, down[1], up[0], "worker " + std::to_string(i)});
    }
    // A second loop, so that all workers start up side by side and the wait is about that of the
    // slowest.
    for (std::size_t i = 0; i < workers_.size(); ++i) {
        const Message hello = readMessage(workers_[i].fromWorker, workers_[i].name, stop_);
        if (hello.type == MessageType::Failure) {
            throw ProtocolError(workers_[i].name +
                                " failed: " + std::string(hello.payload.begin(), hello.payload.end()));
        }
        if (hello.type != MessageType::Hello) throw ProtocolError(workers_[i].name + " did not say hello first");
        const EnvironmentSpec spec = decodeSpec(hello.payload);
        if (i == 0) {
            spec_ = spec;
        } else if (spec.agents != spec_.agents || spec.observations != spec_.observations ||
                   spec.branches != spec_.branches) {
            throw ProtocolError(workers_[i].name + " runs a different environment from worker 0");
        }
    }
}

WorkerPool::~WorkerPool() { shutdown(); }

std::vector<Collected> WorkerPool::collect(const std::vector<CollectRequest>& requests) {
    send(requests);
    return receive();
}

// Each send() needs one receive() before the next, or answers from two rounds would queue in the
// pipes.
void WorkerPool::send(const std::vector<CollectRequest>& requests) {
    for (std::size_t i = 0; i < workers_.size(); ++i) {
        writeMessage(workers_[i].toWorker, MessageType::Collect, encodeRequest(requests[i]));
    }
}

// Reads in worker order whichever finishes first, so the result does not depend on timing. After
// an exception, later workers' answers may still lie unread, which leaves the pool fit only for
// shutdown().
std::vector<Collected> WorkerPool::receive() {
    std::vector<Collected> out;
    for (auto& worker : workers_) {
        const Message reply = readMessage(worker.fromWorker, worker.name, stop_);
        if (reply.type == MessageType::Failure) {
            throw ProtocolError(worker.name + " failed: " + std::string(reply.payload.begin(), reply.payload.end()));
        }
        if (reply.type != MessageType::Collected) {
            throw ProtocolError(worker.name + " answered with message type " +
                                std::to_string(static_cast<int>(reply.type)));
        }
        try {
            out.push_back(decodeCollected(reply.payload, spec_));
        } catch (const ProtocolError& e) {
            throw ProtocolError(worker.name + ": " + e.what());
        }
    }
    return out;
}

// Tells all workers to quit and closes their pipes before waiting for the first, so they wind down
// together. Closing also frees a worker blocked on writing an answer nobody will read.
void WorkerPool::shutdown() {
    for (auto& worker : workers_) {
        if (worker.toWorker >= 0) {
            try {
                // Fails when the worker has already exited; that is ignored, as the loop below
                // still collects its exit status.
                writeMessage(worker.toWorker, MessageType::Quit, {});
            } catch (const ProtocolError&) {
            }
        }
        closeFd(worker.toWorker);
        closeFd(worker.fromWorker);
    }
    for (auto& worker : workers_) {
        if (worker.pid > 0) {
            int status = 0;
            // A signal can interrupt the wait; without the retry the child would stay behind
            // unreaped.
            while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
            }
            worker.pid = -1;
        }
    }
    // With the list empty, the destructor's call after an explicit shutdown() has nothing left to
    // do.
    workers_.clear();
}

}  // namespace gr::train
