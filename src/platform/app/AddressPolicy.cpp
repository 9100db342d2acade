/*
 * Checks an address in order of emptiness, length, characters, scheme and what follows the scheme,
 * and returns the first reason against it, or an empty string when there is none.
 */
#include "platform/app/AddressPolicy.h"

#include <algorithm>
#include <cctype>

namespace gr {

std::string AddressPolicy::problem(const std::string& address) {
    if (address.empty()) return "the address is empty";
    if (address.size() > MAX_LENGTH) return "the address is longer than " + std::to_string(MAX_LENGTH) + " characters";
    const bool printable = std::all_of(address.begin(), address.end(), [](char c) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
        // control characters; as it is, UTF-8 text passes.
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u != 0x7f;
    });
    if (!printable) return "the address contains spaces or control characters";
    const std::size_t colon = address.find(':');
    if (colon == std::string::npos) return "the address has no scheme";
    std::string scheme = address.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme != "http" && scheme != "https" && scheme != "market") {
        return "only http, https and market addresses may be opened, not \"" + scheme + ":\"";
    }
    if (address.compare(colon + 1, 2, "//") != 0 || address.size() <= colon + 3) {
        return "the address needs \"" + scheme + "://\" followed by a host";
    }
    return {};
}

}  // namespace gr
