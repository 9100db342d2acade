/*
 * Tracks the JSON path as a stack of parts, which scopes push and pop, and runs queued work later
 * with the path it was queued under.
 */
#include "platform/engine/TemplateReadContext.h"

namespace gr {

std::string TemplateReadContext::path() const {
    std::string out;
    for (const std::string& part : parts_) {
        // An index joins without a dot: "children", "[1]", "fields" gives "children[1].fields".
        if (!out.empty() && part.front() != '[') out += '.';
        out += part;
    }
    return out;
}

std::string TemplateReadContext::where() const {
    const std::string p = path();
    return p.empty() ? file_ : file_ + ": " + p;
}

void TemplateReadContext::fail(const std::string& message) const { throw TemplateError(where() + ": " + message); }

TemplateReadContext::Scope TemplateReadContext::key(const std::string& name) {
    parts_.push_back(name);
    return Scope(*this);
}

TemplateReadContext::Scope TemplateReadContext::index(std::size_t i) {
    // Built in place: GCC 12 at -O3 sees a false overlap in "[" + ... + "]".
    std::string part = std::to_string(i);
    part.insert(part.begin(), '[');
    part.push_back(']');
    parts_.push_back(std::move(part));
    return Scope(*this);
}

// The location is saved as text now, because the scopes that form it will have ended when the work
// runs.
void TemplateReadContext::defer(std::function<void()> work) { deferred_.push_back({where(), std::move(work)}); }

void TemplateReadContext::runDeferred() {
    std::vector<Deferred> work = std::move(deferred_);
    deferred_.clear();
    for (Deferred& d : work) {
        try {
            d.work();
        } catch (const TemplateValueError& e) {
            throw TemplateError(d.where + ": " + e.what());
        }
    }
}

}  // namespace gr
