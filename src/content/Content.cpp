/*
 * Looks up loaded levels, records and policies, and answers a failed lookup with null.
 */
#include "content/Content.h"

#include "level/Database.h"
#include "level/Level.h"
#include "platform/agents/Policy.h"

namespace gr {

Content::~Content() = default;

const std::vector<Level*>& Content::levels() const { return database_->levels; }

Level* Content::level(int number) const {
    const auto& list = levels();
    // Zero has to be refused here: it would pass the size test, and number - 1 would then index
    // far outside the list. Number 3 gives list[2].
    if (number < 1 || static_cast<std::size_t>(number) > list.size()) return nullptr;
    return list[static_cast<std::size_t>(number - 1)];
}

const ContentRecord* Content::find(std::string_view name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

std::shared_ptr<const Policy> Content::policy(std::string_view name) const {
    const auto it = policies_.find(name);
    return it == policies_.end() ? nullptr : it->second;
}

}  // namespace gr
