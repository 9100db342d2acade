#pragma once
// Content records named in object templates by their asset name, e.g. a
// portal's "settings": "portal-settings". The names are looked up in the
// content the game loaded (TemplateRecords::use), which must happen before
// the templates are read.
#include <concepts>
#include <string>

#include "content/Content.h"
#include "content/ContentRecord.h"
#include "platform/engine/FieldCodec.h"

namespace gr {

class TemplateRecords {
public:
    // The content template fields take their records from; null forgets it.
    static void use(const Content* content) { content_ = content; }
    static const Content* content() { return content_; }

private:
    static inline const Content* content_ = nullptr;
};

template <typename T>
requires std::derived_from<T, ContentRecord>
struct FieldCodec<const T*> : CopyByValue {
    static void read(const nlohmann::json& j, const T*& out, TemplateReadContext& ctx) {
        const std::string name = json::string(j, ctx);
        const Content* content = TemplateRecords::content();
        if (content == nullptr) ctx.fail("no content is loaded to find the record \"" + name + "\" in");
        const ContentRecord* record = content->find(name);
        if (record == nullptr) ctx.fail("no record named \"" + name + "\"");
        out = dynamic_cast<const T*>(record);
        if (out == nullptr) {
            ctx.fail("\"" + name + "\" is a " + std::string(record->kind()) + ", not a " + std::string(T::KIND));
        }
    }
};

}  // namespace gr
