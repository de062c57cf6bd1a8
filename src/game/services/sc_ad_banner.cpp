/*
 * Keeps one banner advert for the whole run of the app. The first component to wake picks its
 * identifiers and starts the advert service; no banner exists until ShowBanner finds the handle
 * invalid and calls RequestBanner. Loading then reports back through the Handle methods, and the
 * loaded event goes through ShowBanner again, which reveals a banner that was hidden while it
 * loaded.
 */
#include "game/services/sc_ad_banner.h"

#include "engine/ads/ad_service.h"
#include "engine/data/published.h"
#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "game/rules/saved_keys.h"
#include "game/services/first_instance.h"

namespace game {

Sc_AdBanner::Sc_AdBanner() : appId(kAdTestAppId), adBanner(kAdTestBannerUnit) {}

void Sc_AdBanner::Awake() {
    // The banner already running belongs to the first scene's component; a later copy goes.
    if (!KeepFirstInstance(*this, instance)) return;

    // Whatever a scene put in appId or adBanner is overwritten here; its own identifiers count
    // only through a_appId and a_adBanner with TESTADS off.
    if (TESTADS) {
        appId = kAdTestAppId;
        adBanner = kAdTestBannerUnit;
    } else {
        appId = a_appId;
        adBanner = a_adBanner;
    }
    engine::AdService& ads = engine().Ads();
    ads.SetPauseWhileAdvertInFront(true);
    ads.Initialize(appId);
}

void Sc_AdBanner::OnDestroy() {
    // A later copy runs this too, while the slot points at the survivor, so only the holder may
    // clear it.
    if (instance == this) instance = nullptr;
}

void Sc_AdBanner::ShowBanner() {
    if (bannerView.Valid()) {
        bannerView.Show();
    } else {
        RequestBanner();
    }
}

void Sc_AdBanner::HideBanner() {
    // The handle stays valid, so the next ShowBanner reuses this banner without a new request.
    if (bannerView.Valid()) bannerView.Hide();
}

void Sc_AdBanner::RequestBanner() {
    if (bannerView.Valid()) {
        bannerView.Destroy();
        bannerView.Hide();
    }
    // The handlers go in at creation, before LoadAd, so no load result can arrive unheard.
    bannerView = engine().Ads().CreateBanner(
        adBanner, engine::BannerEvents{
                      .onLoaded = [this] { HandleAdLoaded(); },
                      .onFailedToLoad = [this](const std::string& message) { HandleAdFailedToLoad(message); },
                      .onOpening = [this] { HandleAdOpened(); },
                      .onClosed = [this] { HandleAdClosed(); },
                      .onLeavingApplication = [this] { HandleAdLeftApplication(); },
                  });
    bannerView.LoadAd(CreateAdRequest());
    // Unless the build asks for banners at once, nothing shows until an advert has actually loaded.
    if (Prefs().GetInt(keys::kAdsShow) == 0) bannerView.Hide();
}

void Sc_AdBanner::HandleAdLoaded() {
    Print("HandleAdLoaded event received");
    ShowBanner();
}

void Sc_AdBanner::HandleAdFailedToLoad(const std::string& message) {
    Print("HandleFailedToReceiveAd event received with message: " + message);
}

void Sc_AdBanner::HandleAdOpened() {
    Print("HandleAdOpened event received");
}

void Sc_AdBanner::HandleAdClosed() {
    Print("HandleAdClosed event received");
}

void Sc_AdBanner::HandleAdLeftApplication() {
    Print("HandleAdLeftApplication event received");
}

void Sc_AdBanner::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    in.Field("appId", appId);
    in.Field("adBanner", adBanner);
    in.Field("TESTADS", TESTADS);
    in.Field("a_appId", a_appId);
    in.Field("a_adBanner", a_adBanner);
    in.Field("i_appId", i_appId);
    in.Field("i_adBanner", i_adBanner);
    in.Value("hasBanner", bannerView.Valid());
    in.Value("bannerVisible", bannerView.IsVisible());
    // Shown as true or false: whether this component is the one in the slot.
    in.Value("instance", instance == this);
    in.Operation("ShowBanner", [this] { ShowBanner(); });
    in.Operation("HideBanner", [this] { HideBanner(); });
}

}  // namespace game
