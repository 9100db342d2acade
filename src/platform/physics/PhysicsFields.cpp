/*
 * Reads small setting records from JSON, writing each accepted number straight to its target, so
 * members before a bad one are already stored when it fails.
 */
#include "platform/physics/PhysicsFields.h"

#include <algorithm>

namespace gr::detail {

void readNumberMembers(const nlohmann::json& j, std::initializer_list<NumberMember> members, TemplateReadContext& ctx) {
    if (!json::isObject(j)) {
        std::string expected = "expected an object with";
        for (const NumberMember& m : members) expected += std::string(" \"") + m.name + "\"";
        ctx.fail(expected);
    }
    for (const std::string& key : json::keys(j)) {
        const auto it =
            std::find_if(members.begin(), members.end(), [&](const NumberMember& m) { return key == m.name; });
        // Held until the end of the pass, so that a failure below is reported at this member.
        auto scope = ctx.key(key);
        // This call must not return, because the end iterator would be dereferenced below.
        if (it == members.end()) ctx.fail("unknown member \"" + key + "\"");
        float value = static_cast<float>(json::number(*json::member(j, key), ctx));
        const std::string problem = it->notNegative ? finiteNotNegative(value) : finite(value);
        if (!problem.empty()) ctx.fail(problem);
        *it->target = value;
    }
}

}  // namespace gr::detail
