#pragma once
// Which addresses the game may hand to the platform's opener: http, https
// and market (store) addresses, of printable characters only, nothing else.
#include <string>

namespace gr {

struct AddressPolicy {
    static constexpr std::size_t MAX_LENGTH = 2048;
    // Empty when the address may be opened, else why not.
    static std::string problem(const std::string& address);
    static bool allowed(const std::string& address) { return problem(address).empty(); }
};

}  // namespace gr
