/*
 * Converts bool, int, float, string and JSON values to and from the JSON that the save store
 * keeps. Each read checks the JSON kind before extracting, because the library's get would
 * otherwise convert between numbers and booleans silently. Values that cannot be written raise
 * ArgumentError, while stored values that do not fit raise SaveValueError, which
 * ISaveStore::tryLoad reports as a warning.
 */
#include "platform/save/BuiltInSaveTypes.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "foundation/Errors.h"
#include "platform/save/SaveErrors.h"

namespace gr {

namespace {

[[noreturn]] void throwNotA(const char* what, const nlohmann::json& stored) {
    throw SaveValueError(std::string("expected ") + what + ", found " + stored.type_name());
}

}  // namespace

nlohmann::json BoolSaveType::write(const bool& value) const { return value; }

bool BoolSaveType::read(const nlohmann::json& stored) const {
    if (!stored.is_boolean()) throwNotA("a boolean", stored);
    return stored.get<bool>();
}

nlohmann::json IntSaveType::write(const int& value) const { return value; }

int IntSaveType::read(const nlohmann::json& stored) const {
    // Unsigned values are tested first, because one above the int64 range would wrap if fetched as
    // signed. A stored 3000000000 is over 2147483647 and is refused here.
    if (stored.is_number_unsigned()) {
        const auto v = stored.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            throw SaveValueError(std::to_string(v) + " is outside the range of int");
        return static_cast<int>(v);
    }
    // A number with a fraction part, even 3.0, is not an integer kind and is refused.
    if (!stored.is_number_integer()) throwNotA("an integer", stored);
    const auto v = stored.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw SaveValueError(std::to_string(v) + " is outside the range of int");
    return static_cast<int>(v);
}

nlohmann::json FloatSaveType::write(const float& value) const {
    if (!std::isfinite(value))
        throw ArgumentError("a float to save must be finite, got " + std::to_string(value), "value");
    // The shortest decimal that reads back as this float, widened to the
    // double JSON numbers are made of, prints as that same short decimal.
    char text[32];
    // to_chars writes no terminator, and strtod needs one. Widening 0.1f directly would give about
    // 0.10000000149, while going through the text "0.1" gives the double that prints as 0.1.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    *end = '\0';
    return std::strtod(text, nullptr);
}

float FloatSaveType::read(const nlohmann::json& stored) const {
    if (!stored.is_number()) throwNotA("a number", stored);
    const double v = stored.get<double>();
    // The range is checked before the cast, since converting a double beyond float's range is
    // undefined.
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
        throw SaveValueError(stored.dump() + " is outside the range of float");
    return static_cast<float>(v);
}

nlohmann::json StringSaveType::write(const std::string& value) const { return value; }

std::string StringSaveType::read(const nlohmann::json& stored) const {
    if (!stored.is_string()) throwNotA("a string", stored);
    return stored.get<std::string>();
}

nlohmann::json JsonSaveType::write(const nlohmann::json& value) const {
    if (value.is_discarded()) throw ArgumentError("a discarded JSON value cannot be saved", "value");
    return value;
}

nlohmann::json JsonSaveType::read(const nlohmann::json& stored) const { return stored; }

}  // namespace gr
