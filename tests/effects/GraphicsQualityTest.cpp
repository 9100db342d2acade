/*
 * Checks the drop-down that lets the player choose the glow quality. The choice is saved as an
 * index from 0 to 4 and turned into a `GlowQuality` when read, with Medium for a missing or
 * unknown index. The fixture swaps a memory store into the shared place and puts the earlier one
 * back afterwards. A saved choice has to be in the store before `settingsDropdown()` is called,
 * because the frame run there is when the control takes it up.
 */
#include <gtest/gtest.h>

#include <memory>

#include "effects/GraphicsQuality.h"
#include "platform/save/MemorySaveStore.h"
#include "platform/ui/UiFixture.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/SettingsKeys.h"

namespace gr::test {
namespace {

class GraphicsQualityTest : public UiFixture {
protected:
    // The earlier store is copied in the initialiser, before the body replaces it.
    GraphicsQualityTest() : saved_(DataAndReferencesManager::store) { DataAndReferencesManager::store = store; }
    ~GraphicsQualityTest() override { DataAndReferencesManager::store = saved_; }

    // The settings screen's drop-down with the component on it; started.
    Dropdown& settingsDropdown() {
        GameObject& field = makeImage("Quality", {960, 800}, {400, 64});
        GameObject& caption = makeRect("Caption", {200, 32}, {400, 64}, &field.transform());
        auto* dropdown = field.AddComponent<Dropdown>();
        dropdown->captionText = caption.AddComponent<Text>();
        dropdown->itemHeight = 60;
        dropdown->listPadding = 10;
        field.AddComponent<GraphicsQuality>()->dropDown = dropdown;
        // The component starts during this frame; the options and caption are read only after it.
        frame();
        return *dropdown;
    }

    std::shared_ptr<MemorySaveStore> store = std::make_shared<MemorySaveStore>();

private:
    std::shared_ptr<ISaveStore> saved_;
};

TEST_F(GraphicsQualityTest, AFreshInstallShowsMediumAndTheGlowRunsAtMedium) {
    Dropdown& dropdown = settingsDropdown();
    ASSERT_EQ(dropdown.options.size(), 5u);
    const char* labels[] = {"Ultra", "High", "Medium", "Low", "Very Low"};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(dropdown.options[i].text, labels[i]);
    EXPECT_EQ(dropdown.value(), 2);
    EXPECT_EQ(dropdown.captionText->text, "Medium");
    EXPECT_EQ(GraphicsQuality::GetValue(), 2);
    EXPECT_EQ(GraphicsQuality::GetQuality(), GlowQuality::Medium);
}

TEST_F(GraphicsQualityTest, ChoosingVeryLowSavesItsIndexAndTheGlowThenUsesLevelTwelve) {
    Dropdown& dropdown = settingsDropdown();
    tap({960, 800});
    ASSERT_TRUE(dropdown.IsExpanded());
    // The field is 64 high around y = 800, so its lower edge is at 768. Going down 10 for the
    // padding, 30 to the middle of the first item and four items of 60 gives y = 488.
    tap({960, 768 - 10 - 30 - 60 * 4});  // the fifth option

    EXPECT_EQ(store->load<int>(SettingsKeys::graphicsQualityKey, -1), 4);
    EXPECT_EQ(static_cast<int>(GraphicsQuality::GetQuality()), 12);
}

TEST_F(GraphicsQualityTest, TheStoredChoiceIsShownAndAnIndexOutsideTheListFallsBackToMedium) {
    const struct {
        int stored;
        GlowQuality quality;
    } cases[] = {{0, GlowQuality::Ultra}, {3, GlowQuality::Low}, {-1, GlowQuality::Medium}, {9, GlowQuality::Medium}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        store->save(SettingsKeys::graphicsQualityKey, c.stored);
        EXPECT_EQ(GraphicsQuality::GetQuality(), c.quality);
    }
    store->save(SettingsKeys::graphicsQualityKey, 3);
    EXPECT_EQ(settingsDropdown().captionText->text, "Low");
}

}  // namespace
}  // namespace gr::test
