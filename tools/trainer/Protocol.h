#pragma once
// The learner and its workers talk over pipes in small binary messages:
// a header (the magic "GRT1", the message type, the payload length, all
// little-endian 32-bit) and the payload. The learner sends a policy and asks
// for a number of decisions; the worker answers with the trajectories and
// episodes they made. Every message is checked whole: a wrong magic, an
// unknown type, a payload shorter or longer than its contents say, sizes that
// disagree with the worker's description, non-finite numbers or actions
// outside their branch are a ProtocolError naming what is wrong.
#include <atomic>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "trainer/Environment.h"

namespace gr::train {

class ProtocolError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reading was interrupted by a stop request (Ctrl-C).
class Interrupted : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class MessageType : std::uint32_t {
    Hello = 1,      // worker -> learner: EnvironmentSpec
    Collect = 2,    // learner -> worker: CollectRequest
    Collected = 3,  // worker -> learner: Collected
    Quit = 4,       // learner -> worker: no payload
    Failure = 5,    // worker -> learner: a message text
};

constexpr std::uint32_t PROTOCOL_MAGIC = 0x31545247;  // "GRT1"
constexpr std::size_t HEADER_SIZE = 12;
// Far above any real message (a rollout of a few hundred thousand decisions).
constexpr std::uint32_t MAX_PAYLOAD = 512u << 20;

struct Message {
    MessageType type = MessageType::Quit;
    std::vector<std::uint8_t> payload;
};

struct CollectRequest {
    std::int32_t decisions = 0;
    // Seed of the worker's action sampling for this stretch.
    std::uint64_t seed = 0;
    // Take the policy's most likely actions, as the game does, instead of sampling.
    bool greedy = false;
    // The policy file's text (platform/agents/Policy.h).
    std::string policy;
};

std::vector<std::uint8_t> encodeHeader(MessageType type, std::size_t payloadSize);
// The header's type and payload length; ProtocolError on a bad magic, type or length.
std::pair<MessageType, std::uint32_t> decodeHeader(std::span<const std::uint8_t> header);

std::vector<std::uint8_t> encodeSpec(const EnvironmentSpec& spec);
EnvironmentSpec decodeSpec(std::span<const std::uint8_t> payload);
std::vector<std::uint8_t> encodeRequest(const CollectRequest& request);
CollectRequest decodeRequest(std::span<const std::uint8_t> payload);
std::vector<std::uint8_t> encodeCollected(const Collected& collected);
// Checked against the worker's spec: agent count, widths, action ranges, finite numbers.
Collected decodeCollected(std::span<const std::uint8_t> payload, const EnvironmentSpec& spec);

// Writes one whole message; ProtocolError when the pipe is closed.
void writeMessage(int fd, MessageType type, std::span<const std::uint8_t> payload);
// Reads one whole message. `who` names the other end in errors ("worker 3").
// A read interrupted by a signal while `stop` is set throws Interrupted.
Message readMessage(int fd, const std::string& who, const std::atomic<bool>* stop = nullptr);

}  // namespace gr::train
