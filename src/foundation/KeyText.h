#pragma once
// Text form of a key or value for error messages: strings as they are,
// numbers in decimal, enums through an ADL `to_string` when the enum has one
// (else their number), anything else through operator<<.
#include <concepts>
#include <sstream>
#include <string>
#include <type_traits>

namespace gr {

template <typename T>
std::string toText(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string>) {
        return std::string(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_enum_v<T>) {
        if constexpr (requires { { to_string(value) } -> std::convertible_to<std::string>; }) {
            return to_string(value);
        } else {
            return std::to_string(static_cast<std::underlying_type_t<T>>(value));
        }
    } else if constexpr (std::is_arithmetic_v<T>) {
        std::ostringstream out;
        out << value;
        return out.str();
    } else if constexpr (requires { { to_string(value) } -> std::convertible_to<std::string>; }) {
        return to_string(value);
    } else {
        std::ostringstream out;
        out << value;
        return out.str();
    }
}

}  // namespace gr
