// The vehicle shop and its carousel, in the "VehicleSelect" scene built from
// the shipped content (five vehicles: rover, buggy at level 4, monster truck
// at 10, one-wheeler at 17, unicycle at 26; reveal window 2), headless on the
// virtual clock with the save in memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppScenes.h"
#include "app/ScriptTargets.h"
#include "content/ContentLoader.h"
#include "level/Database.h"
#include "level/LevelFixture.h"
#include "level/RecordFieldCodec.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/graphics/GraphicsSystem.h"
#include "platform/graphics/HeadlessRenderDevice.h"
#include "platform/graphics/Screen.h"
#include "platform/graphics/ShaderLibrary.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/save/MemorySaveStore.h"
#include "platform/ui/UISystem.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/PlayerData.h"
#include "progress/ShopItemState.h"
#include "progress/VehicleSelect.h"
#include "progress/VehicleSelectSettings.h"
#include "progress/VehicleShop.h"
#include "progress/VehicleShopScene.h"
#include "ui/PopUp.h"
#include "vehicle/Vehicle.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleProperties.h"

namespace gr {
namespace {

namespace fs = std::filesystem;

const fs::path CONTENT = fs::path(GR_BUILD_DIR) / "content";

// With r the level reached, w the reveal window and u = 5 the unlock level: an owned item is
// Owned, else r >= u is Buyable, r + w >= u is OutOfStock, and anything lower is Unavailable. For
// r = 3, a window of 2 reaches 5 and gives OutOfStock, while a window of 1 reaches only 4 and
// gives Unavailable.
TEST(ShopItemStateTest, EachStateStartsWhereTheUnlockTableSays) {
    Database db;
    db.ItemUnlockLevels.Add("item", 5);
    struct Case {
        int reached;
        int window;
        bool owned;
        ShopItemState expected;
    };
    const std::vector<Case> cases = {
        {5, 2, false, ShopItemState::Buyable},      // r = u: on sale
        {9, 0, false, ShopItemState::Buyable},      // well past it
        {4, 0, false, ShopItemState::Unavailable},  // one short, no reveal window
        {4, 1, false, ShopItemState::OutOfStock},   // one short, inside a window of 1
        {3, 2, false, ShopItemState::OutOfStock},   // r + w = u
        {3, 1, false, ShopItemState::Unavailable},  // r + w = u - 1
        {1, 2, true, ShopItemState::Owned},         // owned comes first, locked or not
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("r=" + std::to_string(c.reached) + " w=" + std::to_string(c.window));
        db.levelsBeforeItemMetadataReveal = c.window;
        const ItemAvailability a = availabilityOf("item", c.reached, db);
        // The lock depends on the level alone: the last case is locked at level 1 and still comes
        // out as Owned.
        EXPECT_EQ(a.locked, c.reached < 5);
        EXPECT_EQ(shopItemState(c.owned, a), c.expected);
    }
    // An item missing from the unlock table is an error, not an item that is free to buy.
    EXPECT_THROW(availabilityOf("not-listed", 1, db), KeyNotFoundError);
}

// Builds the real shop around process-wide state: the player record, the current sprites and
// shaders, the template records and the screen size. A test changes the player first, then calls
// open(), and from there drives the shop by calls, clicks or input events with run() moving time
// on.
class VehicleShopTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetLevelState();
        Screen::setSize(1920, 1080);
        ContentLoadResult loaded = loadContentDirectory(CONTENT);
        // A fatal failure in SetUp keeps the test body from running, so no test works on content
        // that loaded with problems.
        ASSERT_TRUE(loaded.problems.empty()) << loaded.problems.text();
        content_ = std::move(loaded.content);
        store_ = std::make_shared<MemorySaveStore>();
        DataAndReferencesManager::loadAtStartup(content_, store_);
        // Gives the new player the rover, owned and equipped, which the tests take as the starting
        // state.
        DataAndReferencesManager::EnsureVehicleWithRockets();
        sprites_ = SpriteRegistry::load(CONTENT / "art");
        // Only a raw pointer is handed over; the fixture's member keeps the registry alive, and
        // the same goes for the shaders below.
        SpriteRegistry::setCurrent(sprites_.get());
        shaders_ = ShaderLibrary::load(CONTENT / "shaders");
        ShaderLibrary::setCurrent(shaders_.get());
        TemplateRecords::use(content_.get());
        ASSERT_TRUE(templates_.loadDirectory(CONTENT / "templates").empty());
        InputSystem::current();
        UISystem::current();
        engine_.addSystem<GraphicsSystem>(std::make_unique<HeadlessRenderDevice>(1920, 1080));
        AppScenes::registerAll(engine_, templates_);
        // Subscribed before any scene opens, so the count includes the first entry.
        entered_ = VehicleShop::OnEntered.subscribe([this] { ++entered; });
        purchased_ = VehicleShop::OnVehiclePurchased.subscribe([this](const VehicleProperties&) { ++purchases; });
    }
    // Members are destroyed only after this returns, so the global pointers to the sprites,
    // shaders and content are cleared here while their targets still exist.
    void TearDown() override {
        ShaderLibrary::setCurrent(nullptr);
        SpriteRegistry::setCurrent(nullptr);
        TemplateRecords::use(nullptr);
        Screen::setSize(Screen::DEFAULT_WIDTH, Screen::DEFAULT_HEIGHT);
        DataAndReferencesManager::unload();
        test::resetLevelState();
    }

    PlayerData& player() { return *DataAndReferencesManager::playerData; }
    // Returns the record inside the loaded content. Tests compare vehicles by the address of this
    // record, and at() throws on an index outside the list.
    const VehicleProperties& vehicle(int i) const { return *content_->database().vehicles.at(i); }

    // Opens the shop and lets its first vehicle drive in.
    void open() {
        // The load takes effect during the ticks that follow, so the scene's objects are looked up
        // after them. A test may call open() more than once, and the pointers are fetched again
        // each time.
        SceneManager::LoadScene(VehicleShopScene::NAME);
        run(0.1);
        shop = engine_.findObjectOfType<VehicleShop>();
        carousel = engine_.findObjectOfType<VehicleSelect>();
        ASSERT_NE(shop, nullptr);
        ASSERT_NE(carousel, nullptr);
    }
    // Sixty ticks make a second and the fraction is cut off: 0.05 runs 3 ticks, and anything under
    // a sixtieth runs none.
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) engine_.tick();
    }
    // Browses right to the vehicle at `index` (database order).
    void showVehicle(int index) {
        while (carousel->currentVehicleIndex != index) carousel->PreviousVehicle();
    }
    // The record's own name, in lower case, unlike the carousel's label, which reads "ROVER".
    std::string shownName() const { return shop->selectedVehicle->vehicleProperties->name; }
    bool buyShown() const { return shop->buyBtn->gameObject().activeSelf(); }
    bool equipShown() const { return shop->equipBtn->gameObject().activeSelf(); }
    std::string equipText() const { return shop->equipLabel->text; }
    // Decodes the record from the store instead of reading the live one, so a change that was made
    // but not saved shows up as a difference. Something must have been saved before.
    PlayerData saved() { return *store_->tryLoad<PlayerData>(DataAndReferencesManager::key); }

    Engine engine_;
    std::shared_ptr<const Content> content_;
    std::shared_ptr<MemorySaveStore> store_;
    std::unique_ptr<SpriteRegistry> sprites_;
    std::unique_ptr<ShaderLibrary> shaders_;
    TemplateLibrary templates_;
    VehicleShop* shop = nullptr;
    VehicleSelect* carousel = nullptr;
    int entered = 0;
    int purchases = 0;
    Subscription entered_;
    Subscription purchased_;
    LogCapture quiet_;
};

TEST_F(VehicleShopTest, OpensOnTheFirstVehicleWhichDrivesInAndStandsOnThePlatform) {
    open();
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(shownName(), "rover");
    EXPECT_EQ(shop->selectedVehicleIndex->text, "1/5");
    EXPECT_EQ(carousel->vehicleName->text, "ROVER");
    // An equipped vehicle keeps its equip button on show, but with the caption "Equipped" and no
    // longer pressable.
    EXPECT_TRUE(equipShown());
    EXPECT_FALSE(buyShown());
    EXPECT_EQ(equipText(), "Equipped");
    EXPECT_FALSE(shop->equipBtn->interactable());
    EXPECT_FALSE(shop->lockIcon->gameObject().activeSelf()) << "no lock over an owned vehicle";

    // 300 ticks, time enough to drive in and come to rest.
    run(5.0);
    const Rigidbody2D& body = *shop->selectedVehicle->rb;
    EXPECT_NEAR(body.position().x, 0.0f, 0.6f) << "parked at the centre";
    // The two height checks work as a pair: a vehicle that fell through the floor fails this one,
    // and one left hanging fails the next.
    EXPECT_GT(body.position().y, VehicleShopScene::FLOOR_Y);
    EXPECT_LT(body.position().y, VehicleShopScene::FLOOR_Y + 1.5f) << "resting on the platform, not hanging above it";
    EXPECT_LT(body.velocity().magnitude(), 1.0f);
    EXPECT_NEAR(body.rotation(), 0.0f, 10.0f) << "upright";
    // Starts at 1 because vehicle 0 is the one on stage.
    for (std::size_t i = 1; i < carousel->vehicles.size(); ++i) {
        EXPECT_FALSE(carousel->vehicles[i]->gameObject().activeSelf()) << "vehicle " << i << " waits off stage";
    }
}

TEST_F(VehicleShopTest, BrowsingWrapsRoundAtBothEndsAndTheLeavingVehicleIsSwitchedOff) {
    open();
    // The method names run against the index: NextVehicle() steps it down, here from 0 round to 4,
    // and PreviousVehicle() steps it up, from 4 round to 0.
    carousel->NextVehicle();  // the left arrow, from the first
    EXPECT_EQ(carousel->currentVehicleIndex, 4);
    EXPECT_EQ(shop->selectedVehicleIndex->text, "5/5") << "the label changes before the vehicle moves";
    EXPECT_EQ(shownName(), "unicycle");
    carousel->PreviousVehicle();  // the right arrow, from the last
    EXPECT_EQ(carousel->currentVehicleIndex, 0);
    // With a vector, the sign of x picks the direction: 200 steps the index up and -200 steps it
    // down. The vector points against the finger's travel, so a swipe to the left has a positive
    // x.
    carousel->NextVehicle(Vector2{200, -20});  // a swipe to the left brings the next one
    EXPECT_EQ(carousel->currentVehicleIndex, 1);
    carousel->NextVehicle(Vector2{-200, 20});
    EXPECT_EQ(carousel->currentVehicleIndex, 0);

    carousel->PreviousVehicle();
    run(6.0);
    EXPECT_NEAR(carousel->currentVehicle->transform().position().x, 0.0f, 0.6f);
    EXPECT_FALSE(carousel->vehicles[0]->gameObject().activeSelf()) << "the rover drove off and went out of sight";
}

// Level 8 with a reveal window of 2 reaches 10. The buggy (4) is on sale, the monster truck (10)
// is just inside the window and so out of stock, and the one-wheeler (17) is beyond it and
// unavailable.
TEST_F(VehicleShopTest, LockedVehiclesAreTintedAndTheirDescriptionTellsWhatIsKnown) {
    player().setLevelReached(8);
    open();
    const VehicleSelectSettings& settings = *carousel->settings;
    const auto tint = [&](int i) {
        // The search has to include inactive objects, since vehicles off stage are switched off.
        return carousel->vehicles[static_cast<std::size_t>(i)]->GetComponentInChildren<SpriteRenderer>(true);
    };
    EXPECT_EQ(tint(1)->color, Color::white()) << "the buggy is on sale from level 4";
    EXPECT_EQ(tint(2)->color, settings.outOfStockColor) << "the monster truck is two levels off";
    EXPECT_EQ(tint(2)->sharedMaterial, shaders_->findMaterial(settings.greyscaleMaterial.name));
    EXPECT_EQ(tint(3)->color, settings.lockedColor) << "the one-wheeler is nine levels off";
    // Only the out-of-stock vehicle wears the greyscale material; the unavailable one is told
    // apart by material as well as colour.
    EXPECT_NE(tint(3)->sharedMaterial, tint(2)->sharedMaterial);
    // Keyed by the record's address. Locked means the level is not reached yet, so the buggy is
    // unlocked although the player does not own it.
    EXPECT_FALSE(carousel->VehicleLocked.at(&vehicle(1)));
    EXPECT_TRUE(carousel->VehicleLocked.at(&vehicle(2)));

    // showVehicle() steps up until the index matches and runs no ticks, so these checks see the
    // labels and buttons as they are right after the selection changes. An index the carousel does
    // not have would keep it looping for ever.
    showVehicle(1);
    EXPECT_EQ(shop->selectedState(), ShopItemState::Buyable);
    EXPECT_TRUE(buyShown());
    // The icon marks a vehicle that is not owned, even one that is on sale, which is a different
    // thing from VehicleLocked.
    EXPECT_TRUE(shop->lockIcon->gameObject().activeSelf());
    EXPECT_EQ(shop->descriptionPopUp->description->text, vehicle(1).description);
    showVehicle(2);
    EXPECT_EQ(shop->selectedState(), ShopItemState::OutOfStock);
    EXPECT_FALSE(buyShown());
    EXPECT_FALSE(equipShown());
    // Out of stock keeps the vehicle's own description and adds a sentence; unavailable, further
    // down, shows the sentence alone, with its leading space.
    EXPECT_EQ(shop->descriptionPopUp->description->text,
              vehicle(2).description + " This vehicle is currently out of stock.");
    EXPECT_EQ(shop->selectedVehiclePrice->text, std::to_string(vehicle(2).price));
    showVehicle(3);
    EXPECT_EQ(shop->selectedState(), ShopItemState::Unavailable);
    EXPECT_EQ(shop->descriptionPopUp->description->text, " This vehicle is unavailable yet.");
}

// Each case starts with the buggy's price plus coinsOverPrice. Bought, exactly coinsOverPrice must
// remain: 5000 over the price leaves 5000 even after two clicks, because the second must not
// charge again. One coin short, the whole price - 1 stays.
TEST_F(VehicleShopTest, APurchaseSpendsThePriceOnceAndNeverGoesBelowZero) {
    struct Case {
        const char* what;
        int coinsOverPrice;
        int clicks;
        bool bought;
    };
    const std::vector<Case> cases = {
        {"exactly enough", 0, 1, true},
        {"one coin short", -1, 1, false},
        {"two quick clicks", 0, 2, true},
        {"plenty, clicked twice", 5000, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the record back to a fresh one, so coins and vehicles from the case before do not
        // carry over; the next call then gives the rover back.
        DataAndReferencesManager::ResetData();
        DataAndReferencesManager::EnsureVehicleWithRockets();
        // Level 4 is where the buggy unlocks, so coins alone decide whether the purchase goes
        // through.
        player().setLevelReached(4);
        const int price = vehicle(1).price;
        DataAndReferencesManager::AddCoins(price + c.coinsOverPrice);
        purchases = 0;
        open();
        showVehicle(1);
        // The event is invoked directly with no tick between clicks, so the second one arrives
        // even though the first purchase has already hidden the Buy button.
        for (int i = 0; i < c.clicks; ++i) shop->buyBtn->onClick.invoke();

        const int left = c.bought ? c.coinsOverPrice : price + c.coinsOverPrice;
        EXPECT_EQ(player().Coins(), left);
        EXPECT_EQ(saved().Coins(), left) << "saved at once";
        EXPECT_EQ(player().OwnsVehicle(vehicle(1)), c.bought);
        // Counts entries because OwnsVehicle() would say yes just the same if the vehicle had been
        // added twice.
        EXPECT_EQ(std::count(player().vehicles.begin(), player().vehicles.end(), &vehicle(1)), c.bought ? 1 : 0);
        EXPECT_EQ(saved().vehicles.size(), c.bought ? 2u : 1u);
        EXPECT_EQ(purchases, c.bought ? 1 : 0);
        if (c.bought) {
            // Buying also equips the vehicle, so the equip button takes over at once, already
            // marked as equipped.
            EXPECT_EQ(player().EquippedVehicle(), &vehicle(1));
            EXPECT_TRUE(equipShown());
            EXPECT_FALSE(buyShown());
            EXPECT_EQ(equipText(), "Equipped");
            EXPECT_FALSE(shop->equipBtn->interactable());
        } else {
            EXPECT_TRUE(buyShown()) << "the Buy button stays";
            EXPECT_EQ(player().EquippedVehicle(), &vehicle(0));
        }
        // The lock's animation needs ticks; it ends with the icon shrunk to zero scale.
        run(2.0);
        if (c.bought) {
            EXPECT_EQ(shop->lockIcon->transform().localScale(), Vector3::zero()) << "the lock dropped away";
        }
    }
}

TEST_F(VehicleShopTest, AnOwnedVehicleThatIsNotEquippedCanBeEquipped) {
    player().AddVehicle(vehicle(1));  // owned and equipped
    // Adding a vehicle equips it too, so the rover is put back on the next line to get one that is
    // owned but not equipped.
    player().setEquippedVehicle(&vehicle(0));
    open();
    showVehicle(1);
    EXPECT_TRUE(equipShown());
    EXPECT_EQ(equipText(), "Equip");
    EXPECT_TRUE(shop->equipBtn->interactable());
    shop->equipBtn->onClick.invoke();
    EXPECT_EQ(player().EquippedVehicle(), &vehicle(1));
    // The decoded record points at the same content records as the live one, so addresses can be
    // compared here too.
    EXPECT_EQ(saved().EquippedVehicle(), &vehicle(1));
    EXPECT_EQ(equipText(), "Equipped");
    EXPECT_FALSE(shop->equipBtn->interactable());

    // A locked vehicle cannot be equipped, even when asked directly.
    showVehicle(4);
    // Called past the button, so the refusal has to come from the method itself. The unicycle
    // unlocks at 26, far above this player's level.
    shop->EquipSelectedVehicle();
    EXPECT_EQ(player().EquippedVehicle(), &vehicle(1));
}

TEST_F(VehicleShopTest, KeysAndFingersBrowseBuyAndGoBack) {
    player().setLevelReached(4);
    // Exactly the price, so that buying with Enter leaves zero.
    DataAndReferencesManager::AddCoins(vehicle(1).price);
    open();
    run(1.5);  // faded in
    InputSystem& input = InputSystem::current();
    // Holds the key for 3 ticks and leaves it up for 3, so that each call counts as a press of its
    // own.
    const auto press = [&](KeyCode key) {
        input.push(InputEvent::keyEvent(key, true));
        run(0.05);
        input.push(InputEvent::keyEvent(key, false));
        run(0.05);
    };
    press(KeyCode::RightArrow);
    EXPECT_EQ(carousel->currentVehicleIndex, 1);
    press(KeyCode::Return);
    EXPECT_TRUE(player().OwnsVehicle(vehicle(1))) << "Enter buys";
    EXPECT_EQ(player().Coins(), 0);
    press(KeyCode::LeftArrow);
    EXPECT_EQ(carousel->currentVehicleIndex, 0);
    // Enter acts on whichever button the shown vehicle has. Buying the buggy had equipped it, so
    // this press puts the rover back on.
    press(KeyCode::Return);
    EXPECT_EQ(player().EquippedVehicle(), &vehicle(0)) << "Enter equips";

    // A finger swiped to the left brings the next vehicle; a tap shows the description.
    const auto finger = [&](InputEvent::Kind kind, Vector2 at) {
        input.push(InputEvent::touch(kind, 0, at));
        run(0.05);
    };
    // 600 pixels to the left with only 10 of vertical drift, let go where the last move ended: a
    // swipe, which steps the index from 0 to 1.
    finger(InputEvent::Kind::TouchDown, {1400, 500});
    finger(InputEvent::Kind::TouchMove, {1100, 505});
    finger(InputEvent::Kind::TouchMove, {800, 510});
    finger(InputEvent::Kind::TouchUp, {800, 510});
    EXPECT_EQ(carousel->currentVehicleIndex, 1);
    EXPECT_FALSE(shop->descriptionPopUp->gameObject().activeSelf()) << "a swipe is no tap";
    // Down and up at the same point, with no move between, make a tap.
    finger(InputEvent::Kind::TouchDown, {1400, 500});
    finger(InputEvent::Kind::TouchUp, {1400, 500});
    EXPECT_TRUE(shop->descriptionPopUp->gameObject().activeSelf());
    press(KeyCode::Escape);
    EXPECT_EQ(SceneManager::activeSceneName(), VehicleShopScene::NAME) << "Escape closes the pop-up first";

    // The pop-up takes some ticks to close, and only once it is gone does the next Escape leave
    // the shop; the longer run after that covers the change to Home.
    run(0.5);
    EXPECT_FALSE(shop->descriptionPopUp->gameObject().activeSelf());
    press(KeyCode::Escape);
    run(1.5);
    EXPECT_EQ(SceneManager::activeSceneName(), "Home");
}

TEST_F(VehicleShopTest, ScriptsFindOnlyButtonsAPlayerCouldPress) {
    player().setLevelReached(4);
    open();
    run(1.5);  // faded in
    // A target that cannot be pressed comes back with an empty point, and why holds the reason as
    // text.
    EXPECT_FALSE(ScriptTargets::button("Buy Button").point) << "hidden while the rover is shown";
    EXPECT_TRUE(ScriptTargets::button("Equipped").why.find("not interactable") != std::string::npos);
    showVehicle(1);
    // The player was given no coins here: the button counts as pressable because the buggy is on
    // sale at level 4, whether or not it can be paid for.
    EXPECT_TRUE(ScriptTargets::button("Buy Button").point);
    EXPECT_TRUE(ScriptTargets::button("Buy").point) << "by its caption too";
    // The open pop-up lies over the Buy button, which is still active underneath, so the reason
    // becomes "covered" and not hidden.
    shop->descriptionPopUp->Show();
    run(0.5);
    const ScriptTargets::Found covered = ScriptTargets::button("Buy Button");
    EXPECT_FALSE(covered.point);
    EXPECT_NE(covered.why.find("covered"), std::string::npos) << covered.why;
    EXPECT_NE(ScriptTargets::button("Nothing").why.find("no button called \"Nothing\""), std::string::npos);
}

}  // namespace
}  // namespace gr
