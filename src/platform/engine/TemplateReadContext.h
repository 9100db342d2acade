#pragma once
// Where a template is being read: the file, the JSON path inside it, the
// tree being built, and work deferred until every object exists. Codecs use
// it to report problems as "templates/portal.json: children[1].components[0].fields.radius: expected a number".
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Errors.h"

namespace gr {

class GameObject;
class TemplateLibrary;

// A problem in template content; the message names the file and the path.
class TemplateError : public GameError {
public:
    using GameError::GameError;
};

// Thrown by deferred work (which has no path of its own); the loader adds
// the file and path where the work was deferred.
class TemplateValueError : public GameError {
public:
    using GameError::GameError;
};

class TemplateReadContext {
public:
    TemplateReadContext(std::string file, GameObject& root, const TemplateLibrary* library)
        : file_(std::move(file)), root_(&root), library_(library) {}

    const std::string& file() const { return file_; }
    // The JSON path being read, e.g. "children[1].components[0].fields.radius".
    std::string path() const;
    // "file: path" (or just the file at the top level).
    std::string where() const;
    [[noreturn]] void fail(const std::string& message) const;

    // Steps into a key or an array element until the returned scope ends.
    class Scope {
    public:
        explicit Scope(TemplateReadContext& ctx) : ctx_(&ctx) {}
        Scope(Scope&& other) noexcept : ctx_(std::exchange(other.ctx_, nullptr)) {}
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        Scope& operator=(Scope&&) = delete;
        ~Scope() {
            if (ctx_ != nullptr) ctx_->parts_.pop_back();
        }

    private:
        TemplateReadContext* ctx_;
    };
    [[nodiscard]] Scope key(const std::string& name);
    [[nodiscard]] Scope index(std::size_t i);

    // The root object of the template being built (references by path start here).
    GameObject& root() const { return *root_; }
    // The library the template is loaded into, if any (references to other templates).
    const TemplateLibrary* library() const { return library_; }

    // Runs `work` once every template of the load exists. A TemplateValueError
    // it throws is reported at the current file and path.
    void defer(std::function<void()> work);
    // Runs the deferred work, in order; the first problem is a TemplateError.
    void runDeferred();
    bool hasDeferred() const { return !deferred_.empty(); }

private:
    struct Deferred {
        std::string where;
        std::function<void()> work;
    };
    std::string file_;
    GameObject* root_;
    const TemplateLibrary* library_;
    std::vector<std::string> parts_;
    std::vector<Deferred> deferred_;
};

}  // namespace gr
