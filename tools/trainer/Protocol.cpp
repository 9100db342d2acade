/*
 * Turns protocol messages into bytes and back, and moves them over pipe descriptors. The encoders
 * and decoders come in pairs that must agree on field order and width, because the bytes carry no
 * field tags; change both sides together. Decoders pull fields through one cursor that throws
 * ProtocolError at the first bad field, then insist that no bytes are left. readMessage reads the
 * fixed-size header, takes the length from it and returns the payload still encoded, since
 * decoding trajectories also needs the worker's spec. Numbers are copied in host byte order, so
 * the little-endian format relies on a little-endian host.
 */
#include "trainer/Protocol.h"

#include <unistd.h>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <tuple>

namespace gr::train {

namespace {

class ByteWriter {
public:
    // T sets the width on the wire. Where T is not named, as for the episode fields in
    // encodeCollected, changing a struct member's type changes the format.
    template <typename T>
    void put(T value) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
        out.insert(out.end(), bytes, bytes + sizeof(T));
    }
    // Writes no element count, so the reader must be able to work the length out from earlier
    // fields or the spec.
    template <typename T>
    void putAll(const std::vector<T>& values) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(values.data());
        out.insert(out.end(), bytes, bytes + values.size() * sizeof(T));
    }
    std::vector<std::uint8_t> out;
};

// A cursor over bytes it does not own, so the buffer must outlive the reader. Invariant: at_ never
// passes bytes_.size(), which keeps the unsigned subtractions below from wrapping.
class ByteReader {
public:
    ByteReader(std::span<const std::uint8_t> bytes, const char* what) : bytes_(bytes), what_(what) {}

    template <typename T>
    T get(const char* field) {
        need(sizeof(T), field);
        T value;
        // Copied rather than cast because fields can be unaligned: in a collect request the
        // one-byte greedy flag at offset 12 puts the policy length at offset 13.
        std::memcpy(&value, bytes_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return value;
    }
    template <typename T>
    std::vector<T> getAll(std::size_t count, const char* field) {
        // Checked before the vector is allocated, so a large count with few bytes behind it ends
        // in a truncation error and not a huge allocation. With 10 bytes left two floats fit; a
        // count of 3 fails, needing 12.
        if (count > (bytes_.size() - at_) / sizeof(T)) need(count * sizeof(T), field);
        std::vector<T> values(count);
        std::memcpy(values.data(), bytes_.data() + at_, count * sizeof(T));
        at_ += count * sizeof(T);
        return values;
    }
    // Refusing negatives here matters because callers cast the result to size_t, where -1 would
    // become an enormous length.
    std::int32_t count(const char* field, std::int32_t max) {
        const auto value = get<std::int32_t>(field);
        if (value < 0 || value > max) {
            fail(std::string(field) + " is " + std::to_string(value) + ", expected 0 to " + std::to_string(max));
        }
        return value;
    }
    // Call it after the last field; it is what catches a payload longer than its contents.
    void finish() {
        if (at_ != bytes_.size()) {
            fail(std::to_string(bytes_.size() - at_) + " bytes left over after the last field");
        }
    }
    [[noreturn]] void fail(const std::string& why) const {
        throw ProtocolError(std::string("bad ") + what_ + " message: " + why);
    }

private:
    void need(std::size_t size, const char* field) const {
        if (bytes_.size() - at_ < size) {
            fail(std::string("truncated at ") + field + ": needs " + std::to_string(size) + " bytes at offset " +
                 std::to_string(at_) + ", the payload has " + std::to_string(bytes_.size()));
        }
    }

    std::span<const std::uint8_t> bytes_;
    // Not copied; the callers here pass string literals, which outlive the reader.
    const char* what_;
    std::size_t at_ = 0;
};

// One NaN or infinity would spread through any sum it enters. The index reported is into the flat
// array: with two observations per decision, index 7 is the second value of decision 3, counting
// from 0.
void checkFinite(const ByteReader& reader, const std::vector<float>& values, const char* field) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!std::isfinite(values[i])) reader.fail(std::string(field) + "[" + std::to_string(i) + "] is not finite");
    }
}

// Applied while decoding only. The encoders do not check these limits, so a larger value is sent
// and then refused by the other end.
constexpr std::int32_t MAX_AGENTS = 4096;
constexpr std::int32_t MAX_WIDTH = 4096;
constexpr std::int32_t MAX_DECISIONS = 1 << 24;

}  // namespace

std::vector<std::uint8_t> encodeHeader(MessageType type, std::size_t payloadSize) {
    ByteWriter w;
    w.put(PROTOCOL_MAGIC);
    w.put(static_cast<std::uint32_t>(type));
    w.put(static_cast<std::uint32_t>(payloadSize));
    return w.out;
}

std::pair<MessageType, std::uint32_t> decodeHeader(std::span<const std::uint8_t> header) {
    ByteReader r(header, "header");
    if (r.get<std::uint32_t>("magic") != PROTOCOL_MAGIC) r.fail("the magic is not \"GRT1\" (not a trainer pipe?)");
    const auto type = r.get<std::uint32_t>("type");
    // These bounds mirror the MessageType enumerators; a new type needs a higher upper bound here.
    if (type < 1 || type > 5) r.fail("unknown message type " + std::to_string(type));
    const auto length = r.get<std::uint32_t>("length");
    // readMessage allocates this many bytes at once, so the limit has to be enforced before it
    // gets the length. Exactly MAX_PAYLOAD still passes.
    if (length > MAX_PAYLOAD) r.fail("a payload of " + std::to_string(length) + " bytes is beyond the limit");
    r.finish();
    return {static_cast<MessageType>(type), length};
}

// The branch count precedes the sizes so the decoder knows how many to read. Branches {3, 2} give
// 4 + 4 + 4 + 8 + 8 = 28 bytes.
std::vector<std::uint8_t> encodeSpec(const EnvironmentSpec& spec) {
    ByteWriter w;
    w.put<std::int32_t>(spec.agents);
    w.put<std::int32_t>(spec.observations);
    w.put<std::int32_t>(static_cast<std::int32_t>(spec.branches.size()));
    for (int b : spec.branches) w.put<std::int32_t>(b);
    w.put<double>(spec.secondsPerDecision);
    return w.out;
}

EnvironmentSpec decodeSpec(std::span<const std::uint8_t> payload) {
    ByteReader r(payload, "hello");
    EnvironmentSpec spec;
    spec.agents = r.count("agents", MAX_AGENTS);
    spec.observations = r.count("observations", MAX_WIDTH);
    const auto branches = r.count("branch count", 16);
    for (int i = 0; i < branches; ++i) spec.branches.push_back(r.count("branch size", 256));
    spec.secondsPerDecision = r.get<double>("seconds per decision");
    r.finish();
    // count() accepts 0, so empty dimensions are turned away here. A branch of size 0 could hold
    // no legal action, as decodeCollected requires 0 <= action < size.
    if (spec.agents == 0 || spec.observations == 0 || spec.branches.empty()) {
        r.fail("an environment needs agents, observations and branches");
    }
    for (int b : spec.branches) {
        if (b == 0) r.fail("a branch has no values");
    }
    // The negated comparison also refuses NaN, which compares false with everything; infinity is
    // above 0 and needs the second test.
    if (!(spec.secondsPerDecision > 0) || !std::isfinite(spec.secondsPerDecision)) {
        r.fail("seconds per decision must be above 0");
    }
    return spec;
}

std::vector<std::uint8_t> encodeRequest(const CollectRequest& request) {
    ByteWriter w;
    w.put<std::int32_t>(request.decisions);
    w.put<std::uint64_t>(request.seed);
    w.put<std::uint8_t>(request.greedy ? 1 : 0);
    w.put<std::uint32_t>(static_cast<std::uint32_t>(request.policy.size()));
    w.out.insert(w.out.end(), request.policy.begin(), request.policy.end());
    return w.out;
}

CollectRequest decodeRequest(std::span<const std::uint8_t> payload) {
    ByteReader r(payload, "collect");
    CollectRequest request;
    request.decisions = r.count("decisions", MAX_DECISIONS);
    request.seed = r.get<std::uint64_t>("seed");
    const auto greedy = r.get<std::uint8_t>("greedy");
    // Taking any nonzero byte as true would hide a layout mismatch between the two ends.
    if (greedy > 1) r.fail("greedy is " + std::to_string(greedy) + ", expected 0 or 1");
    request.greedy = greedy == 1;
    const auto length = r.get<std::uint32_t>("policy length");
    // The length has no limit of its own; getAll holds it against the bytes that remain.
    const auto text = r.getAll<char>(length, "policy");
    request.policy.assign(text.begin(), text.end());
    r.finish();
    return request;
}

// The arrays of a trajectory follow its decision count without lengths of their own, so one of the
// wrong size shifts everything after it. Ten decisions with two observations and two branches take
// 80 + 80 + 40 + 10 + 8 bytes after the count.
std::vector<std::uint8_t> encodeCollected(const Collected& c) {
    ByteWriter w;
    w.put<std::int32_t>(static_cast<std::int32_t>(c.trajectories.size()));
    for (const Trajectory& t : c.trajectories) {
        w.put<std::int32_t>(static_cast<std::int32_t>(t.size()));
        w.putAll(t.observations);
        w.putAll(t.actions);
        w.putAll(t.rewards);
        w.putAll(t.ends);
        w.putAll(t.next);
    }
    w.put<std::int32_t>(static_cast<std::int32_t>(c.episodes.size()));
    for (const EpisodeSummary& e : c.episodes) {
        w.put(e.reward);
        w.put(e.decisions);
        w.put(e.diamonds);
        w.put(e.collisions);
    }
    w.put<std::int64_t>(c.diamonds);
    w.put<std::int64_t>(c.collisions);
    w.put<std::int64_t>(c.decisions);
    return w.out;
}

Collected decodeCollected(std::span<const std::uint8_t> payload, const EnvironmentSpec& spec) {
    ByteReader r(payload, "collected");
    Collected c;
    const auto agents = r.count("agent count", MAX_AGENTS);
    // Must come before the loop, which reads one trajectory per agent.
    if (agents != spec.agents) {
        r.fail("has " + std::to_string(agents) + " agents, the worker said " + std::to_string(spec.agents));
    }
    const auto obs = static_cast<std::size_t>(spec.observations);
    const auto branches = spec.branches.size();
    for (int a = 0; a < agents; ++a) {
        Trajectory t;
        const auto n = static_cast<std::size_t>(r.count("decisions", MAX_DECISIONS));
        t.observations = r.getAll<float>(n * obs, "observations");
        t.actions = r.getAll<std::int32_t>(n * branches, "actions");
        t.rewards = r.getAll<float>(n, "rewards");
        t.ends = r.getAll<std::uint8_t>(n, "ends");
        t.next = r.getAll<float>(obs, "next observation");
        checkFinite(r, t.observations, "observations");
        checkFinite(r, t.rewards, "rewards");
        checkFinite(r, t.next, "next observation");
        // Actions lie branch after branch within a decision, so the remainder picks the branch.
        // With sizes {3, 2}, index 5 is branch 1 of decision 2 and must be 0 or 1.
        for (std::size_t i = 0; i < t.actions.size(); ++i) {
            const int size = spec.branches[i % branches];
            if (t.actions[i] < 0 || t.actions[i] >= size) {
                r.fail("action " + std::to_string(t.actions[i]) + " of agent " + std::to_string(a) +
                       " is outside its branch of " + std::to_string(size));
            }
        }
        c.trajectories.push_back(std::move(t));
    }
    const auto episodes = r.count("episode count", MAX_DECISIONS);
    // Nothing is reserved from the episode count, so an inflated one fails at the first missing
    // field.
    for (int i = 0; i < episodes; ++i) {
        EpisodeSummary e;
        e.reward = r.get<float>("episode reward");
        e.decisions = r.get<std::int32_t>("episode decisions");
        e.diamonds = r.get<std::int32_t>("episode diamonds");
        e.collisions = r.get<std::int32_t>("episode collisions");
        if (!std::isfinite(e.reward)) r.fail("an episode reward is not finite");
        c.episodes.push_back(e);
    }
    c.diamonds = r.get<std::int64_t>("diamonds");
    c.collisions = r.get<std::int64_t>("collisions");
    c.decisions = r.get<std::int64_t>("decision total");
    r.finish();
    return c;
}

namespace {

// A pipe may accept part of the buffer, hence the loop. A closed read end shows up as an error
// here if SIGPIPE is ignored or handled; by default that signal ends the process first.
void writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw ProtocolError(std::string("cannot write to the pipe: ") + std::strerror(errno));
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// Reads exactly `size` bytes; returns how many it got before the pipe closed.
std::size_t readAll(int fd, std::uint8_t* data, std::size_t size, const std::string& who,
                    const std::atomic<bool>* stop) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, data + got, size - got);
        // The stop flag is looked at only when a signal interrupts the read. If part of a message
        // had already arrived it is lost, and a later read would start in the middle of that
        // message.
        if (n < 0 && errno == EINTR) {
            if (stop != nullptr && stop->load()) throw Interrupted("stopped while waiting for " + who);
            continue;
        }
        if (n < 0) throw ProtocolError("cannot read from " + who + ": " + std::strerror(errno));
        // End of file is not an error here; readMessage compares the count with what it asked for.
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

}  // namespace

// Header and payload go out in separate writes, so two threads must not send on one descriptor at
// the same time.
void writeMessage(int fd, MessageType type, std::span<const std::uint8_t> payload) {
    const auto header = encodeHeader(type, payload.size());
    writeAll(fd, header.data(), header.size());
    writeAll(fd, payload.data(), payload.size());
}

Message readMessage(int fd, const std::string& who, const std::atomic<bool>* stop) {
    std::uint8_t header[HEADER_SIZE];
    const std::size_t got = readAll(fd, header, HEADER_SIZE, who, stop);
    // Nothing read means the other end closed between messages; a partial header or payload is
    // reported as truncation instead.
    if (got == 0) throw ProtocolError(who + " closed its pipe");
    if (got < HEADER_SIZE) {
        throw ProtocolError("truncated message from " + who + ": the pipe closed after " + std::to_string(got) +
                            " of the header's " + std::to_string(HEADER_SIZE) + " bytes");
    }
    Message message;
    std::uint32_t length = 0;
    try {
        std::tie(message.type, length) = decodeHeader(header);
    } catch (const ProtocolError& e) {
        // decodeHeader does not know the sender, so the name is added here.
        throw ProtocolError(std::string(e.what()) + " (from " + who + ")");
    }
    message.payload.resize(length);
    const std::size_t body = readAll(fd, message.payload.data(), length, who, stop);
    if (body < length) {
        throw ProtocolError("truncated message from " + who + ": the pipe closed after " + std::to_string(body) +
                            " of the payload's " + std::to_string(length) + " bytes");
    }
    return message;
}

}  // namespace gr::train
