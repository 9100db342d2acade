/*
 * Translates between glow levels, the list index kept in the save store and the labels in the
 * drop-down. All three follow the order of Glow::LEVELS, so reordering that list changes what an
 * already saved index means. A choice travels from the drop-down through SetValue into the store
 * and out again through OnQualityChanged.
 */
#include "effects/GraphicsQuality.h"

#include "foundation/ExtensionMethods.h"
#include "platform/save/ISaveStore.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/SettingsKeys.h"

namespace gr {

const std::map<GlowQuality, int>& GraphicsQuality::QualityIndex() {
    static const std::map<GlowQuality, int> MAP = [] {
        std::map<GlowQuality, int> m;
        for (std::size_t i = 0; i < Glow::LEVELS.size(); ++i) m.emplace(Glow::LEVELS[i], static_cast<int>(i));
        return m;
    }();
    return MAP;
}

const std::map<int, GlowQuality>& GraphicsQuality::IndexQuality() {
    static const std::map<int, GlowQuality> MAP = [] {
        std::map<int, GlowQuality> m;
        for (std::size_t i = 0; i < Glow::LEVELS.size(); ++i) m.emplace(static_cast<int>(i), Glow::LEVELS[i]);
        return m;
    }();
    return MAP;
}

int GraphicsQuality::GetValue() {
    // at() throws for a level it can't find, so DEFAULT_QUALITY has to be in Glow::LEVELS.
    const int fallback = QualityIndex().at(DEFAULT_QUALITY);
    ISaveStore* store = DataAndReferencesManager::store.get();
    if (store == nullptr) return fallback;
    return store->load<int>(SettingsKeys::graphicsQualityKey, fallback);
}

GlowQuality GraphicsQuality::GetQuality() {
    const auto& levels = IndexQuality();
    // The saved number may lie outside the list, hence find() with a fallback where at() would
    // throw.
    const auto found = levels.find(GetValue());
    return found != levels.end() ? found->second : DEFAULT_QUALITY;
}

void GraphicsQuality::SetValue(int index) {
    if (ISaveStore* store = DataAndReferencesManager::store.get()) store->save(SettingsKeys::graphicsQualityKey, index);
    // The level is read back from the store, so listeners hear the default when there is no store,
    // whatever index was passed.
    OnQualityChanged.invoke(GetQuality());
}

std::vector<std::string> GraphicsQuality::Labels() {
    std::vector<std::string> labels;
    labels.reserve(Glow::LEVELS.size());
    for (const GlowQuality level : Glow::LEVELS)
        labels.push_back(ExtensionMethods::ToSentence(std::string(Glow::name(level))));
    return labels;
}

void GraphicsQuality::Start() {
    if (!dropDown) return;
    valueChanged_ = dropDown->onValueChanged.subscribe([](int index) { SetValue(index); });
    dropDown->AddOptions(Labels());
    // Showing the stored choice stores nothing.
    dropDown->SetValueWithoutNotify(GetValue());
    dropDown->RefreshShownValue();
}

void GraphicsQuality::OnDestroy() { valueChanged_.reset(); }

}  // namespace gr
