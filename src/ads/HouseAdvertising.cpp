/*
 * Imitates an ad network with timers instead of real requests. The network makes rewarded ads and
 * banners that enter themselves in its lists; a load only sets a due time and an outcome drawn in
 * advance. Nothing completes by itself: DeliverReports has to be called regularly, and it lets
 * each ad whose time has come take a promotion and raise its loaded or failed event. Ads and
 * network point at each other without owning, so each unlinks itself in its destructor and either
 * may go first.
 */
#include "ads/HouseAdvertising.h"

#include <algorithm>

#include "ads/HouseAdCard.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "ui/ScreenWidgets.h"

namespace gr {

namespace {
using W = ScreenWidgets;

// A load is due once the clock has reached its time (frame times are sums of 1/60 s).
constexpr double DUE_TOLERANCE = 1e-6;
constexpr Color STRIP{0.082f, 0.063f, 0.180f, 0.94f};
constexpr Color TAG{1.0f, 0.80f, 0.22f, 1.0f};

double now() { return Time::unscaledTimeAsDouble(); }

// A load under way: due at a time of the unscaled clock, and whether it will fail.
class PendingLoad {
public:
    // Calling this while a load is under way restarts the wait and replaces the outcome. The
    // outcome is settled here, though finish() reveals it only when the time is up.
    void start(double seconds, bool fail) {
        underWay_ = true;
        dueAt_ = now() + seconds;
        willFail_ = fail;
    }
    bool underWay() const { return underWay_; }
    // Whether the load has come to its end at `time`; `failed` then says how.
    bool finish(double time, bool& failed) {
        // With a due time of 2.0, a clock whose sums came to 1.9999999 already counts as there;
        // without the tolerance the load would wait one more frame.
        if (!underWay_ || time < dueAt_ - DUE_TOLERANCE) return false;
        // Cleared before the result is handed back, so a load ends once and an event handler can
        // start the next one straight away.
        underWay_ = false;
        failed = willFail_;
        return true;
    }

private:
    bool underWay_ = false;
    double dueAt_ = 0;
    bool willFail_ = false;
};

// Compares addresses only and never follows `item`, so it may be asked about an object that has
// already been destroyed.
template <typename T>
bool stillIn(const std::vector<T*>& live, const T* item) {
    return std::find(live.begin(), live.end(), item) != live.end();
}
}  // namespace

// ---- The rewarded card ----------------------------------------------------------------

class HouseAdvertising::Rewarded final : public IRewardedAd {
public:
    explicit Rewarded(HouseAdvertising& network) : network_(&network) { network.rewarded_.push_back(this); }
    ~Rewarded() override {
        // The card's callbacks capture `this`, so a card still open has to be dealt with before
        // this object goes.
        if (HouseAdCard* card = card_.get()) {
            card->Detach();
            card->Close();
        }
        if (network_ != nullptr) std::erase(network_->rewarded_, this);
    }
    Rewarded(const Rewarded&) = delete;
    Rewarded& operator=(const Rewarded&) = delete;

    void LoadAd(const AdRequest& /*request*/) override {
        // An ad is good for one showing: once it has loaded or been shown, further requests are
        // ignored. A failed load sets neither flag, so it may be tried again.
        if (network_ == nullptr || load_.underWay() || loaded_ || shown_) return;
        load_.start(network_->settings_.rewardedLoadTime,
                    network_->drawFailure(network_->settings_.rewardedFailureChance));
    }
    bool IsLoaded() const override { return loaded_ && !shown_; }
    void Show() override {
        if (!IsLoaded() || network_ == nullptr) return;
        // Set before the card or any event, so a second Show, even from inside a handler, finds
        // IsLoaded() false and returns.
        shown_ = true;
        // With no engine there is nothing to build a card in. The ad closes at once without a
        // reward, so a caller waiting for the close still goes on.
        if (Engine::currentOrNull() == nullptr) {
            OnAdClosed.invoke();
            return;
        }
        const HouseAdTuning& s = network_->settings_;
        HouseAdCard& card = HouseAdCard::Show(promotion_, s.rewardedCountdown, s.rewardedCloseDelay);
        card.onRewardEarned = [this] { OnUserEarnedReward.invoke(); };
        card.onClosed = [this] { OnAdClosed.invoke(); };
        card_ = &card;
    }

    void deliver(double time) {
        bool failed = false;
        if (!load_.finish(time, failed)) return;
        if (failed) {
            OnAdFailedToLoad.invoke();
            return;
        }
        // The flag and the promotion are in place before OnAdLoaded is raised, so its handler may
        // call Show directly.
        loaded_ = true;
        if (network_ != nullptr) promotion_ = network_->nextPromotion();
        OnAdLoaded.invoke();
    }
    HouseAdCard* card() const { return card_.get(); }
    // Called by the network's destructor. From then on LoadAd and Show do nothing, and this
    // object's destructor leaves the vanished list alone.
    void forget() { network_ = nullptr; }

private:
    HouseAdvertising* network_;
    PendingLoad load_;
    bool loaded_ = false;
    bool shown_ = false;
    HousePromotion promotion_;
    Ref<HouseAdCard> card_;
};

// ---- The banner strip ------------------------------------------------------------------

class HouseAdvertising::Banner final : public IBannerView {
public:
    explicit Banner(HouseAdvertising& network) : network_(&network) { network.banners_.push_back(this); }
    ~Banner() override {
        // The strip hangs under a canvas of its own that survives scene loads, so the whole root
        // is destroyed; removing the strip alone would leave the canvas behind.
        if (GameObject* strip = strip_.get()) Object::Destroy(strip->transform().root().gameObject());
        if (network_ != nullptr) std::erase(network_->banners_, this);
    }
    Banner(const Banner&) = delete;
    Banner& operator=(const Banner&) = delete;

    // A new request replaces one still under way; the strip keeps its
    // message until the new one has come.
    void LoadAd(const AdRequest& /*request*/) override {
        if (network_ == nullptr) return;
        load_.start(network_->settings_.bannerLoadTime, network_->drawFailure(network_->settings_.bannerFailureChance));
    }
    void Show() override {
        shown_ = true;
        sync();
    }
    void Hide() override {
        shown_ = false;
        sync();
    }
    bool IsShown() const override { return shown_; }

    void deliver(double time) {
        bool failed = false;
        if (!load_.finish(time, failed)) return;
        // A failed reload leaves loaded_ and the promotion untouched, so a strip that already has
        // a message keeps showing it.
        if (failed) {
            OnAdFailedToLoad.invoke();
            return;
        }
        loaded_ = true;
        if (network_ != nullptr) promotion_ = network_->nextPromotion();
        // Makes sync() write the new message. If the banner is hidden now, sync() returns early
        // and the flag stays false until the next Show.
        filled_ = false;
        sync();
        OnAdLoaded.invoke();
    }
    void forget() { network_ = nullptr; }

private:
    // On screen exactly while shown with an advertisement in it.
    void sync() {
        const bool wanted = shown_ && loaded_;
        GameObject* strip = strip_.get();
        if (!wanted) {
            if (strip != nullptr) strip->SetActive(false);
            return;
        }
        if (strip == nullptr) {
            // Without an engine the strip is not built, but shown_ and loaded_ are kept, so a
            // later Show or delivery tries again.
            if (Engine::currentOrNull() == nullptr) return;
            strip = &build();
            filled_ = false;
        }
        if (!filled_) {
            if (Text* text = line_.get()) text->text = promotion_.bannerLine;
            if (UIImage* icon = icon_.get()) {
                icon->sprite = W::sprite(promotion_.sprite.c_str());
                // A promotion without a usable picture switches the icon object off; it comes back
                // when a later promotion has one.
                icon->gameObject().SetActive(icon->sprite != nullptr);
            }
            filled_ = true;
        }
        strip->SetActive(true);
    }

    // Builds the strip with an empty message and icon, so the caller must clear filled_ to have
    // them written.
    GameObject& build() {
        Canvas& canvas = W::canvas("House Banner Canvas", BANNER_SORTING_ORDER);
        DontDestroyOnLoad(canvas.gameObject());
        GameObject& strip = W::rect(canvas.transform(), "House Banner", {0.5f, 0}, {BANNER_WIDTH, BANNER_HEIGHT});
        UIImage& back = W::image(strip, "panel", UIImage::Type::Sliced);
        back.color = STRIP;
        // A banner here never takes a tap meant for the screen around it.
        back.raycastTarget = false;
        Text& tag = W::label(strip.transform(), "Ad Tag", "AD", 24, {0, 0.5f}, {60, 40}, {18, 0});
        tag.color = TAG;
        tag.fontStyle = FontStyle::Bold;
        GameObject& iconRect = W::rect(strip.transform(), "Icon", {0, 0.5f}, {38, 38}, {86, 0});
        UIImage& icon = W::image(iconRect, "");
        icon.preserveAspect = true;
        icon.raycastTarget = false;
        // The 170 taken off the width is the 140 of the offset plus 30 units kept free, which
        // leaves 950 for the message.
        Text& line = W::label(strip.transform(), "Message", "", 26, {0, 0.5f}, {BANNER_WIDTH - 170, 40}, {140, 0},
                              TextAnchor::MiddleLeft);
        line.shrinkToFit = true;
        strip_ = &strip;
        line_ = &line;
        icon_ = &icon;
        return strip;
    }

    HouseAdvertising* network_;
    PendingLoad load_;
    bool loaded_ = false;
    bool shown_ = false;
    bool filled_ = false;
    HousePromotion promotion_;
    Ref<GameObject> strip_;
    Ref<Text> line_;
    Ref<UIImage> icon_;
};

// ---- The network -------------------------------------------------------------------------

HouseAdvertising::HouseAdvertising(const HouseAdTuning& settings, std::uint64_t seed)
    : settings_(settings), random_(static_cast<std::minstd_rand::result_type>(seed % 2147483646u + 1u)) {}

HouseAdvertising::~HouseAdvertising() {
    for (Rewarded* ad : rewarded_) ad->forget();
    for (Banner* banner : banners_) banner->forget();
}

void HouseAdvertising::Initialize(std::function<void()> onInitialised) {
    initialised_ = true;
    if (onInitialised) onInitialised();
}

void HouseAdvertising::SetRequestConfiguration(const RequestConfiguration& configuration) {
    configuration_ = configuration;
}

// The caller owns the ad; the network keeps only the raw pointer that the constructor adds to
// rewarded_.
std::unique_ptr<IRewardedAd> HouseAdvertising::CreateRewardedAd(const std::string& /*adUnitId*/) {
    return std::make_unique<Rewarded>(*this);
}

std::unique_ptr<IBannerView> HouseAdvertising::CreateBannerView(const std::string& /*adUnitId*/, AdSize /*size*/,
                                                                AdPosition /*position*/) {
    return std::make_unique<Banner>(*this);
}

void HouseAdvertising::DeliverReports() {
    // The clock is read once, so all loads are judged against the same moment. An ad made by a
    // handler is not in the copy being walked and waits for a later call.
    const double time = now();
    // A report may make or drop advertisements: walk a copy, skipping those gone.
    for (Rewarded* ad : std::vector<Rewarded*>(rewarded_)) {
        if (stillIn(rewarded_, ad)) ad->deliver(time);
    }
    for (Banner* banner : std::vector<Banner*>(banners_)) {
        if (stillIn(banners_, banner)) banner->deliver(time);
    }
}

HouseAdCard* HouseAdvertising::card() const {
    for (const Rewarded* ad : rewarded_) {
        if (HouseAdCard* card = ad->card()) return card;
    }
    return nullptr;
}

// Chances at or beyond 0 and 1 are decided without using up a random number. In between, a chance
// of 0.25 fails on a draw of 0.1 and succeeds on 0.6.
bool HouseAdvertising::drawFailure(float chance) {
    if (chance <= 0.0f) return false;
    if (chance >= 1.0f) return true;
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(random_) < chance;
}

// Asked once for each load that succeeds, so a source that hands out promotions in turn loses no
// turn to failed loads.
HousePromotion HouseAdvertising::nextPromotion() const { return promotions ? promotions() : HousePromotion{}; }

}  // namespace gr
