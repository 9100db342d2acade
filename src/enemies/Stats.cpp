/*
 * Fills a Stats from a template's JSON object by matching each key against a table of names and
 * member pointers, so a member whose key is absent keeps the value it came in with.
 */
#include "enemies/Stats.h"

#include <array>
#include <utility>

namespace gr {

void FieldCodec<Stats>::read(const nlohmann::json& j, Stats& out, TemplateReadContext& ctx) {
    if (!json::isObject(j)) ctx.fail("expected an object of stats");
    // A new stat needs a row here and a larger array size.
    const std::array<std::pair<const char*, float Stats::*>, 8> names = {{
        {"TopSpeed", &Stats::TopSpeed},
        {"Acceleration", &Stats::Acceleration},
        {"ReverseSpeed", &Stats::ReverseSpeed},
        {"ReverseAcceleration", &Stats::ReverseAcceleration},
        {"AccelerationCurve", &Stats::AccelerationCurve},
        {"Braking", &Stats::Braking},
        {"Grip", &Stats::Grip},
        {"Steer", &Stats::Steer},
    }};
    // Walking the object's keys instead of the table lets a misspelled name be reported;
    // {"TopSpeed": 8} writes TopSpeed alone.
    for (const std::string& key : json::keys(j)) {
        bool known = false;
        for (const auto& [name, member] : names) {
            if (key != name) continue;
            known = true;
            auto scope = ctx.key(key);
            FieldCodec<float>::read(*json::member(j, key), out.*member, ctx);
        }
        if (!known) ctx.fail("Stats has no value \"" + key + "\"");
    }
}

}  // namespace gr
