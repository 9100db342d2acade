// The rockets shop on the shipped content: the curved strip (dealing,
// settling, its ends, swipes, keys), the cards' lock states and shading,
// the texts of the selected card, and buying a rocket into a mount of the
// vehicle display (enough coins, one short, a double tap, a mount that
// holds it already), with the purchase saved at once.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Material.h"
#include "platform/ui/Button.h"
#include "progress/RocketSelection.h"
#include "progress/RocketsShop.h"
#include "progress/ShopScreensFixture.h"
#include "progress/TutorialStep.h"
#include "progress/VehicleDisplay.h"
#include "ui/PopUp.h"
#include "ui/Tutorial.h"
#include "vehicle/RocketProperties.h"
#include "vehicle/VehicleProperties.h"

namespace gr {
namespace {

// Frames for the cards to be dealt (one second) and the strip to settle.
constexpr int SETTLE = 150;

class RocketsShopTest : public ::testing::Test {
protected:
    void open(int frames = SETTLE) {
        screens.open(RocketSelectScene::NAME, frames);
        shop = FindObjectOfType<RocketsShop>();
        strip = FindObjectOfType<RocketSelection>();
        display = FindObjectOfType<VehicleDisplay>(true);
        ASSERT_NE(shop, nullptr);
        ASSERT_NE(strip, nullptr);
        ASSERT_NE(display, nullptr);
    }
    const RocketProperties& rocket(int i) { return *screens.db().rockets[static_cast<std::size_t>(i)]; }
    // Selects the rocket at database position `i` and lets the strip settle.
    void select(int i) {
        strip->SetCurrentIndex(i);
        screens.tick(60);
        ASSERT_EQ(shop->selectedRocket, &rocket(i));
    }
    RocketItem& cardOf(int i) { return *strip->cardDisplays[static_cast<std::size_t>(strip->Size() - 1 - i)].get(); }
    RocketSlot& slot(int mount) { return *display->Slots()[static_cast<std::size_t>(mount)].get(); }
    const PlayerData::RocketSlots& fitted() { return screens.player().GetCurrentVehicleRocketsRaw(); }
    // Opens the display for the rocket at database position `i`.
    void openDisplayFor(int i) {
        select(i);
        shop->OpenVehicleDisplay();
        screens.tick();
        ASSERT_TRUE(shop->IsVehicleDisplayOpen());
    }

    test::ShopScreens screens;
    RocketsShop* shop = nullptr;
    RocketSelection* strip = nullptr;
    VehicleDisplay* display = nullptr;
};

TEST_F(RocketsShopTest, TheStripDealsItsCardsThenSettlesOnceOnThePlayersRocket) {
    screens.open(RocketSelectScene::NAME, 0);
    strip = FindObjectOfType<RocketSelection>();
    ASSERT_NE(strip, nullptr);
    std::vector<int> selections;
    const Subscription counting = strip->OnCardSelected.subscribe([&](int card) { selections.push_back(card); });
    const int n = static_cast<int>(screens.db().rockets.size());
    ASSERT_EQ(n, 4);
    // One card every quarter of a second, and no selection while dealing.
    screens.tick(1);
    EXPECT_EQ(strip->Count(), 1);
    screens.tick(15);
    EXPECT_EQ(strip->Count(), 2);
    screens.tick(30);
    EXPECT_EQ(strip->Count(), 4);
    EXPECT_TRUE(selections.empty());
    screens.tick(SETTLE);
    // The player's fitted rocket is the basic one, the last card of the
    // cheapest-on-the-left strip: one selection, on it.
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections.front(), n - 1);
    EXPECT_EQ(strip->GetCurrent(), &rocket(0));
    EXPECT_TRUE(strip->hasSnapped);
    // The selected card is in front; the one half a strip away stands farthest back.
    EXPECT_FLOAT_EQ(strip->cardDisplays[3]->transform().localPosition().z, -strip->curveStrength);
    EXPECT_FLOAT_EQ(strip->cardDisplays[1]->transform().localPosition().z, strip->curveStrength);
    EXPECT_FLOAT_EQ(strip->cardDisplays[3]->transform().localPosition().x, 0.0f);
    // Only the selected card takes taps.
    for (int k = 0; k < n; ++k) EXPECT_EQ(strip->cardDisplays[static_cast<std::size_t>(k)]->enabled(), k == n - 1);
}

TEST_F(RocketsShopTest, TheStripStopsAtItsEndsAndWrapsOnlyWhenItLoops) {
    open();
    const int last = strip->Size() - 1;
    strip->SetCurrentIndex(-1);  // before the first record: nothing
    EXPECT_EQ(strip->GetCurrentIndex(), 0);
    strip->SetCurrentIndex(last + 1);
    EXPECT_EQ(strip->GetCurrentIndex(), 0);
    strip->loop = true;
    strip->SetCurrentIndex(-1);
    EXPECT_EQ(strip->GetCurrentIndex(), last);
    strip->SetCurrentIndex(last + 1);
    EXPECT_EQ(strip->GetCurrentIndex(), 0);
    strip->loop = false;

    // Stepping past either end stays on the end card.
    for (int i = 0; i < 6; ++i) shop->NextRocket();
    screens.tick(60);
    EXPECT_EQ(shop->selectedRocket, &rocket(last));
    for (int i = 0; i < 6; ++i) shop->PreviousRocket();
    screens.tick(60);
    EXPECT_EQ(shop->selectedRocket, &rocket(0));
}

TEST_F(RocketsShopTest, SwipesDragTheStripAndStopAtTheEnds) {
    open();
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    const float pixelsPerCard = camera->WorldToScreenPoint({strip->cardSpacing / strip->scrollSpeed, 0, 0}).x -
                                camera->WorldToScreenPoint({}).x;
    const Vector2 middle{960, 540};
    // A drag to the left by one card's worth brings the next (dearer) card in.
    screens.swipe(middle, middle - Vector2{pixelsPerCard * 1.1f, 0});
    screens.tick(60);
    EXPECT_EQ(shop->selectedRocket, &rocket(1));
    // A long drag either way stops on the end cards.
    screens.swipe(middle, middle - Vector2{pixelsPerCard * 9, 0});
    EXPECT_FLOAT_EQ(strip->offsett, 0.0f);
    screens.tick(60);
    EXPECT_EQ(shop->selectedRocket, &rocket(strip->Size() - 1));
    screens.swipe(middle, middle + Vector2{pixelsPerCard * 9, 0});
    EXPECT_FLOAT_EQ(strip->offsett, static_cast<float>(strip->Size() - 1));
    screens.tick(60);
    EXPECT_EQ(shop->selectedRocket, &rocket(0));
    // A touch that hardly moves leaves the strip where it is.
    screens.swipe(middle, middle + Vector2{0.5f, 0});
    screens.tick(30);
    EXPECT_EQ(shop->selectedRocket, &rocket(0));
}

TEST_F(RocketsShopTest, TheArrowKeysAndTheWheelStepThroughTheRockets) {
    open();
    screens.key(KeyCode::RightArrow);
    screens.tick(60);
    EXPECT_EQ(shop->selectedRocket, &rocket(1));
    InputSystem::current().push(InputEvent::mouseWheel({0, -1}));
    screens.tick(60);
    EXPECT_EQ(shop->selectedRocket, &rocket(2));
    screens.key(KeyCode::LeftArrow);
    screens.tick(60);
    EXPECT_EQ(shop->selectedRocket, &rocket(1));
}

TEST_F(RocketsShopTest, CardsShowTheirStockFromTheReachedLevel) {
    // Reached level 1, two levels revealed ahead: basic (unlocks at 1) is in
    // stock, booster (3) is out of stock, turbo (8) and plasma (20) are hidden.
    open();
    const Color black = strip->outOfStockColor;
    ASSERT_NE(strip->greyscaleMaterial, nullptr);
    struct Case {
        int rocket;
        bool locked;
        bool hidden;
    };
    for (const Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}, Case{3, true, true}}) {
        SCOPED_TRACE(rocket(c.rocket).name);
        RocketItem& card = cardOf(c.rocket);
        EXPECT_EQ(card.isLocked, c.locked);
        EXPECT_EQ(card.isMetadataLocked, c.hidden);
        EXPECT_EQ(card.lockImage->activeSelf(), c.locked);
        const SpriteRenderer& picture = *card.spriteRenderer.get();
        if (c.hidden) {
            EXPECT_EQ(picture.color, black) << "a silhouette";
        } else {
            EXPECT_EQ(picture.sharedMaterial == strip->greyscaleMaterial, c.locked);
        }
    }
    // The selected card is the brightest; farther cards are darker.
    EXPECT_GT(strip->ShadeFor(0).r, strip->ShadeFor(1).r);
    EXPECT_GT(strip->ShadeFor(1).r, strip->ShadeFor(2).r);
    EXPECT_FLOAT_EQ(strip->ShadeFor(0).r, strip->blacknessEase.Evaluate(1.0f));

    select(2);
    EXPECT_EQ(shop->header->text, "UNAVAILABLE ROCKET");
    EXPECT_EQ(shop->rocketCostDisplay->text, "?");
    EXPECT_EQ(shop->descriptionPopUp->description->text, "This item is unavailable yet.");
    EXPECT_FALSE(shop->fitBtn->gameObject().activeSelf()) << "nothing to fit";
    EXPECT_TRUE(shop->stockLine->gameObject().activeSelf());

    select(1);
    EXPECT_EQ(shop->header->text, "ROCKET BOOSTER");
    EXPECT_EQ(shop->rocketCostDisplay->text, "500");
    EXPECT_EQ(shop->descriptionPopUp->description->text,
              rocket(1).description + " This item is currently out of stock.");
    EXPECT_EQ(shop->stockLine->text, "OUT OF STOCK - REACH LEVEL 3");

    select(0);
    EXPECT_EQ(shop->header->text, "ROCKET BASIC");
    EXPECT_EQ(shop->rocketCostDisplay->text, "FREE");
    EXPECT_EQ(shop->descriptionPopUp->description->text, rocket(0).description);
    EXPECT_TRUE(shop->fitBtn->gameObject().activeSelf());
}

TEST_F(RocketsShopTest, ATapOnTheSelectedCardShowsItsDescription) {
    open();
    RocketItem& card = cardOf(0);
    const Vector3 screen = Camera::main()->WorldToScreenPoint(card.spriteRenderer->transform().position());
    screens.swipe({screen.x, screen.y}, {screen.x, screen.y}, 1);
    screens.tick(20);
    EXPECT_TRUE(shop->descriptionPopUp->panel->activeInHierarchy());
    EXPECT_EQ(shop->selectedRocket, &rocket(0)) << "the tap did not move the strip";
    // Escape closes the description and stays in the shop.
    screens.key(KeyCode::Escape);
    screens.tick(20);
    EXPECT_FALSE(shop->descriptionPopUp->panel->activeInHierarchy());
    EXPECT_EQ(screens.homeLoads, 0);
}

TEST_F(RocketsShopTest, TheDisplayShowsOneSlotPerMountWithTheFittedRockets) {
    PlayerData& player = screens.player();
    const VehicleProperties& rover = *player.EquippedVehicle();
    ASSERT_EQ(rover.rocketLocations.size(), 2u);
    player.EquipRocket(nullptr, 0);
    open();
    openDisplayFor(0);
    ASSERT_EQ(display->Slots().size(), 2u);
    EXPECT_EQ(slot(0).rocketImg->sprite, nullptr) << "an empty mount";
    ASSERT_NE(slot(1).rocketImg->sprite, nullptr);
    EXPECT_EQ(slot(1).rocketImg->sprite->name, rocket(0).sprite.name);
    EXPECT_EQ(slot(1).rocketImg->transform().localScale(), RocketProperties::rocketScale);
    GameObject* vehicle = display->lastVehicle.get();
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ(vehicle->transform().localScale(), display->vehicleDisplayScale);
    // The mounts sit where the record puts them, scaled with the vehicle.
    const Vector3 mount =
        vehicle->transform().TransformPoint({rover.rocketLocations[1].x, rover.rocketLocations[1].y, 0});
    EXPECT_NEAR(slot(1).transform().position().x, mount.x, 1e-4f);
    EXPECT_NEAR(slot(1).transform().position().y, mount.y, 1e-4f);
    // The focus starts on the mount the rocket would be new on.
    EXPECT_EQ(display->FocusedSlot(), &slot(0));

    shop->CloseVehicleDisplay();
    screens.tick();
    EXPECT_FALSE(vehicle->activeSelf());
    EXPECT_TRUE(strip->gameObject().activeSelf());
}

struct Purchase {
    const char* name;
    std::int32_t coinsOverPrice;  // coins the player has, less the price
    int taps;                     // taps on the mount
    bool fitted;                  // the rocket ends up on the mount
};

class RocketPurchaseTest : public RocketsShopTest, public ::testing::WithParamInterface<Purchase> {};

TEST_P(RocketPurchaseTest, BuyingARocketChargesItsPriceOnceAndSavesAtOnce) {
    const Purchase p = GetParam();
    PlayerData& player = screens.player();
    player.setLevelReached(3);  // the booster is in stock
    const std::int32_t price = 500;
    player.setCoins(price + p.coinsOverPrice);
    open();
    openDisplayFor(1);
    ASSERT_EQ(rocket(1).price, price);
    int bought = 0;
    const Subscription counting = VehicleDisplay::OnRocketBought.subscribe([&] { ++bought; });
    for (int i = 0; i < p.taps; ++i) VehicleDisplay::InvokeOnSlotSelected(slot(1));
    screens.tick(60);

    const std::int32_t expected = p.fitted ? p.coinsOverPrice : price + p.coinsOverPrice;
    EXPECT_EQ(player.Coins(), expected);
    EXPECT_GE(player.Coins(), 0);
    EXPECT_EQ(fitted()[1] == &rocket(1), p.fitted);
    EXPECT_EQ(fitted()[0], &rocket(0)) << "the other mount is untouched";
    EXPECT_EQ(bought, p.fitted ? 1 : 0);
    // What is saved is what the player has.
    const std::optional<PlayerData> saved = screens.store->tryLoad<PlayerData>(DataAndReferencesManager::key);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->Coins(), expected);
    EXPECT_EQ(saved->EquippedRockets.at(player.EquippedVehicle())[1] == &rocket(1), p.fitted);
    if (p.fitted) {
        ASSERT_NE(slot(1).rocketImg->sprite, nullptr);
        EXPECT_EQ(slot(1).rocketImg->sprite->name, rocket(1).sprite.name);
        EXPECT_EQ(slot(1).transform().localScale(), Vector3(0.5f, 0.5f, 1.0f)) << "the slot came back after its pop";
        EXPECT_FALSE(shop->buyBtn->interactable()) << "that mount holds it now";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RocketPurchaseTest,
                         ::testing::Values(Purchase{"ExactlyEnoughCoins", 0, 1, true},
                                           Purchase{"OneCoinShort", -1, 1, false}, Purchase{"ADoubleTap", 0, 2, true},
                                           Purchase{"ManyQuickTapsWithCoinsToSpare", 2000, 5, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RocketsShopTest, AMountThatHoldsTheRocketAlreadyCostsNothing) {
    PlayerData& player = screens.player();
    player.setCoins(100);
    open();
    openDisplayFor(0);
    ASSERT_EQ(fitted()[1], &rocket(0));
    EXPECT_FALSE(display->CanBuyInto(slot(1)));
    EXPECT_FALSE(display->TryBuySelectedRocket(slot(1)));
    EXPECT_EQ(player.Coins(), 100);
}

TEST_F(RocketsShopTest, ATapOnAMountBuysThroughTheScreenAndKeysWorkTheWholeShop) {
    PlayerData& player = screens.player();
    player.setLevelReached(3);
    player.setCoins(1000);
    open();
    // Right to the booster, Enter opens the display, Enter buys into the focused mount.
    screens.key(KeyCode::RightArrow);
    screens.tick(60);
    ASSERT_EQ(shop->selectedRocket, &rocket(1));
    screens.key(KeyCode::Return);
    ASSERT_TRUE(shop->IsVehicleDisplayOpen());
    EXPECT_EQ(player.Coins(), 1000) << "opening the display buys nothing";
    screens.key(KeyCode::Return);
    screens.tick(60);
    EXPECT_EQ(player.Coins(), 500);
    EXPECT_EQ(fitted()[0], &rocket(1));
    // A finger on the other mount buys it there.
    const Vector3 at = Camera::main()->WorldToScreenPoint(slot(1).transform().position());
    screens.swipe({at.x, at.y}, {at.x, at.y}, 1);
    screens.tick(60);
    EXPECT_EQ(player.Coins(), 0);
    EXPECT_EQ(fitted()[1], &rocket(1));
    // Escape closes the display, then leaves the shop.
    screens.key(KeyCode::Escape);
    EXPECT_FALSE(shop->IsVehicleDisplayOpen());
    screens.key(KeyCode::Escape);
    screens.tick(5);
    EXPECT_EQ(screens.homeLoads, 1);
}

// A first visit shows the shop's hint over the strip with the shop frozen;
// the Enter that closes it is the card's and fits nothing, and the cards
// are dealt once it has gone.
TEST_F(RocketsShopTest, TheFirstVisitsHintHoldsTheShopAndItsEnterFitsNothing) {
    Tutorial::skipTutorial = false;
    PlayerData& player = screens.player();
    player.setCoins(1000);
    open(30);
    const Tutorial* hint = Tutorial::Live();
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(hint->Showing());
    EXPECT_EQ(hint->ShownStep()->name, Tutorial::SHOP_ROCKET);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    screens.key(KeyCode::RightArrow);
    screens.tick(20);
    screens.key(KeyCode::Return);
    EXPECT_FALSE(hint->Showing());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(shop->IsVehicleDisplayOpen()) << "the card took the Enter";
    screens.tick(SETTLE);
    EXPECT_EQ(shop->selectedRocket, &rocket(0)) << "the card took the arrow too";
    EXPECT_EQ(player.Coins(), 1000);

    // A card over the settled strip keeps its keys from the shop as well.
    Tutorial* tutorial = Tutorial::Live();
    DataAndReferencesManager::ResetData();
    DataAndReferencesManager::EnsureVehicleWithRockets();
    tutorial->RefreshEvents();
    tutorial->TryDisplayTutorial(tutorial->shopRocket);
    screens.tick();
    ASSERT_TRUE(tutorial->Showing());
    screens.key(KeyCode::RightArrow);
    screens.tick(20);
    screens.key(KeyCode::Return);
    EXPECT_FALSE(tutorial->Showing());
    EXPECT_FALSE(shop->IsVehicleDisplayOpen()) << "the Enter that closed the card opened nothing";
    screens.tick(60);
    EXPECT_EQ(shop->selectedRocket, &rocket(0));
}

}  // namespace
}  // namespace gr

namespace gr {
namespace {

// The end screen's new-rocket badge lights only when the shop has a better
// rocket in stock that the player can pay for. A rocket that unlocks at the
// very level reached is in stock in the shop but does not light the badge
// yet; one level later it does.
TEST_F(RocketsShopTest, TheNewRocketBadgeAgreesWithWhatTheShopOffers) {
    struct Case {
        int levelReached;
        std::int32_t coins;
        bool badge;
    };
    for (const Case c : {Case{1, 0, false}, Case{1, 5000, false}, Case{3, 500, false}, Case{4, 499, false},
                         Case{4, 500, true}, Case{9, 1200, true}, Case{21, 100000, true}}) {
        SCOPED_TRACE("level " + std::to_string(c.levelReached) + ", " + std::to_string(c.coins) + " coins");
        PlayerData& player = screens.player();
        player.setLevelReached(c.levelReached);
        player.setCoins(c.coins);
        EXPECT_EQ(screens.db().CanBuyAnyBetterRocket(player), c.badge);
        open();
        bool offered = false;
        for (int i = 0; i < strip->Size(); ++i) {
            const RocketItem& card = cardOf(i);
            offered = offered || (!card.isLocked && card.properties->price <= c.coins && card.properties->price > 0);
        }
        // Every lit badge leads to a rocket the shop sells; the one case the
        // shop sells a better rocket with the badge off is the level it unlocks at.
        if (c.badge) {
            EXPECT_TRUE(offered);
        } else if (offered) {
            EXPECT_EQ(c.levelReached, 3);
        }
    }
}

}  // namespace
}  // namespace gr
