#pragma once
/// The banner advert at the bottom of the screen. One instance lives across scenes from the first
/// scene that holds it; a later copy destroys its own object when it wakes. The banner it creates is
/// reused until the app ends: ShowBanner requests one only when none exists.
///
/// Ownership: the component owns its banner through `bannerView`; destroying the component
/// destroys the banner, so the service never calls back into a dead component. Callbacks run in the
/// frame's input phase (AdService::Tick). Callers find it with FindObjectOfType<Sc_AdBanner>() and
/// must allow for its absence.

#include <string>
#include <string_view>

#include "engine/ads/ad_handles.h"
#include "engine/ads/ad_types.h"
#include "engine/scene/component.h"

namespace game {

/// Identifiers our simulated advertising service publishes for test adverts.
inline constexpr std::string_view kAdTestAppId = "test-app";
inline constexpr std::string_view kAdTestBannerUnit = "test-banner";
inline constexpr std::string_view kAdTestRewardedUnit = "test-rewarded";

class Sc_AdBanner : public engine::Component {
public:
    Sc_AdBanner();

    /// The current banner; not Valid() until the first request.
    engine::BannerView bannerView;
    /// Declared for parity with the video component; never used here.
    engine::RewardedVideoAd interstitial;
    engine::RewardedVideoAd rewardedAd;
    /// Kept with its setter; nothing reads it.
    static inline std::string outputMessage;
    static void SetOutputMessage(std::string_view message) { outputMessage.assign(message); }
    std::string appId;
    std::string adBanner;
    bool TESTADS = true;
    /// Production identifiers (scene settings; empty by default).
    std::string a_appId;
    std::string a_adBanner;
    /// Second-platform identifiers; set by scenes, never read.
    std::string i_appId;
    std::string i_adBanner;
    /// The surviving banner component, or null.
    static inline Sc_AdBanner* instance = nullptr;

    /// Shows the existing banner, or requests one when there is none.
    void ShowBanner();
    /// Hides the banner if there is one.
    void HideBanner();
    /// Replaces any banner with a fresh one and loads it; hidden until loaded while "adsShow" is 0.
    void RequestBanner();
    engine::AdRequest CreateAdRequest() const { return {}; }

    void HandleAdLoaded();
    void HandleAdFailedToLoad(const std::string& message);
    void HandleAdOpened();
    void HandleAdClosed();
    void HandleAdLeftApplication();

    void Awake() override;
    void OnDestroy() override;
    void Inspect(engine::Inspector& in) override;
};

}  // namespace game
