#pragma once
// The save types every store knows: bool, int, float, string and JSON.
// Reading is strict: a stored value decodes only as the JSON kind its type
// writes, so a setting saved as a string never turns into a number.
#include <string>

#include "platform/save/SaveType.h"

namespace gr {

class BoolSaveType final : public SaveType<bool> {
public:
    std::string_view typeName() const override { return "bool"; }
    nlohmann::json write(const bool& value) const override;
    bool read(const nlohmann::json& stored) const override;
};

// A JSON integer within the range of int.
class IntSaveType final : public SaveType<int> {
public:
    std::string_view typeName() const override { return "int"; }
    nlohmann::json write(const int& value) const override;
    int read(const nlohmann::json& stored) const override;
};

// Written in the shortest form that reads back to the same float (0.1f is
// stored as 0.1). Not-a-number and infinities have no JSON form and are
// refused on save; any JSON number within float range reads back.
class FloatSaveType final : public SaveType<float> {
public:
    std::string_view typeName() const override { return "float"; }
    nlohmann::json write(const float& value) const override;
    float read(const nlohmann::json& stored) const override;
};

class StringSaveType final : public SaveType<std::string> {
public:
    std::string_view typeName() const override { return "string"; }
    nlohmann::json write(const std::string& value) const override;
    std::string read(const nlohmann::json& stored) const override;
};

// Any JSON document, usually an object; stored as it is.
class JsonSaveType final : public SaveType<nlohmann::json> {
public:
    std::string_view typeName() const override { return "json"; }
    nlohmann::json write(const nlohmann::json& value) const override;
    nlohmann::json read(const nlohmann::json& stored) const override;
};

}  // namespace gr
