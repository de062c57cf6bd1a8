#include "game/services/sc_ad_video.h"

#include "engine/ads/ad_service.h"
#include "engine/data/published.h"
#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "game/rules/saved_keys.h"
#include "game/services/sc_ad_banner.h"
#include "game/services/video_rewards.h"

namespace game {

namespace {
const char* kOpeningLine = "HandleRewardedAdOpening event received";
const char* kClosedLine = "HandleRewardedAdClosed event received";

std::string RewardLine(const engine::AdReward& reward) {
    return "HandleRewardedAdRewarded event received for " + engine::FormatValue(reward.amount) + " " +
           reward.type;
}

/// What is left of the handlers once their component has gone: the log, which outlives any scene.
/// A video in front can only open, pay out and close; nothing can load or show it again.
engine::RewardedVideoEvents LinesOnly(engine::Log& log) {
    return {
        .onOpening = [&log] { log.Note(kOpeningLine); },
        .onUserEarnedReward = [&log](const engine::AdReward& reward) { log.Note(RewardLine(reward)); },
        .onClosed = [&log] { log.Note(kClosedLine); },
    };
}
}  // namespace

void Sc_AdVideo::Start() {
    if (TESTADS) {
        appId = kAdTestAppId;
        adVideo = kAdTestRewardedUnit;
    } else {
        appId = a_appId;
        adVideo = a_adVideo;
    }
    engine::AdService& ads = engine().Ads();
    ads.SetPauseWhileAdvertInFront(true);
    ads.Initialize(appId);
    // Comes last because the request reads adVideo and goes to the service initialised just above.
    CreateAndLoadRewardedAd();
}

void Sc_AdVideo::CreateAndLoadRewardedAd() {
    Trace("_Create_");
    // The new request has nothing loaded yet; HandleRewardedAdLoaded sets the flag again. The show
    // methods ask the handle itself and do not read this flag.
    CheckLoad = false;
    // The reward asks for the next video while the watched one is still in front; destroying that
    // one now would take it off screen without its closed event, so it is kept until it closes.
    if (m_showing && rewardedAd.Valid()) m_inFront = std::move(rewardedAd);
    rewardedAd = engine().Ads().CreateRewardedVideo(
        adVideo,
        engine::RewardedVideoEvents{
            .onLoaded = [this] { HandleRewardedAdLoaded(); },
            .onFailedToLoad = [this](const std::string& message) { HandleRewardedAdFailedToLoad(message); },
            .onOpening = [this] { HandleRewardedAdOpening(); },
            .onFailedToShow = [this](const std::string& message) { HandleRewardedAdFailedToShow(message); },
            .onUserEarnedReward = [this](const engine::AdReward& reward) { HandleUserEarnedReward(reward); },
            .onClosed = [this] { HandleRewardedAdClosed(); },
        });
    rewardedAd.LoadAd(CreateAdRequest());
}

void Sc_AdVideo::ShowVideo(bool b) {
    if (!rewardedAd.IsLoaded()) {
        Print("Rewarded ad is not ready yet");
        return;
    }
    state = b;
    if (b) Prefs().SetInt(keys::kVideo, Prefs().GetInt(keys::kVideo) - 1);
    ShowCurrent();
}

void Sc_AdVideo::ShowVideoForStore() {
    if (!rewardedAd.IsLoaded()) return;
    Trace("_CLK_");
    Print("Video");
    state = false;
    ShowCurrent();
}

void Sc_AdVideo::ShowCurrent() {
    // Raised before Show so that a failure reported from then on can clear it and have the last
    // word.
    m_showing = true;
    rewardedAd.Show();
}

void Sc_AdVideo::HandleRewardedAdLoaded() {
    Print("HandleRewardedAdLoaded event received");
    Trace("_Loaded_");
    CheckLoad = true;
}

void Sc_AdVideo::HandleRewardedAdFailedToLoad(const std::string& message) {
    Print("HandleRewardedAdFailedToLoad event received with message: " + message);
    Trace("_FailedToLoad_", message);
}

void Sc_AdVideo::HandleRewardedAdOpening() {
    Print(kOpeningLine);
}

void Sc_AdVideo::HandleRewardedAdFailedToShow(const std::string& message) {
    Print("HandleRewardedAdFailedToShow event received with message: " + message);
    Trace("_FailedToShow_", message);
    // Nothing is in front after a failed show. Left true, the flag would make the next request
    // park this video in m_inFront as if it were still being watched.
    m_showing = false;
}

void Sc_AdVideo::HandleUserEarnedReward(const engine::AdReward& reward) {
    Print(RewardLine(reward));
    CreateAndLoadRewardedAd();
    if (!_rewards) return;
    if (state)
        _rewards->ContinueVideoPaid();
    else
        _rewards->StoreVideoPaid();
}

void Sc_AdVideo::HandleRewardedAdClosed() {
    Print(kClosedLine);
    m_showing = false;
    if (state && _rewards) _rewards->ContinueVideoClosed();
    CreateAndLoadRewardedAd();
    // The closed video has said its last; safe to drop from inside its own callback.
    m_inFront.Destroy();
}

void Sc_AdVideo::OnDestroy() {
    // The video between levels is asked for the frame before its scene goes. Whatever is in front
    // stays for the player to watch and close, its events still logged; the reward, the close and
    // the next load were this scene's business and go with it. Whichever handle holds the video in
    // front keeps it there; the other one's video is destroyed.
    const engine::RewardedVideoEvents lines = LinesOnly(engine().GetLog());
    m_inFront.Release(lines);
    rewardedAd.Release(lines);
}

void Sc_AdVideo::Trace(std::string_view marker, std::string_view message) {
    if (txVideo == nullptr) return;
    // Markers are appended, so the label reads as a history: an empty one shows "_Create__Loaded_"
    // after a successful first load.
    std::string line = txVideo->GetText();
    line.append(marker);
    line.append(message);
    txVideo->SetText(line);
}

void Sc_AdVideo::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    in.Field("appId", appId);
    in.Field("adVideo", adVideo);
    in.Field("TESTADS", TESTADS);
    in.Field("a_appId", a_appId);
    in.Field("a_adVideo", a_adVideo);
    in.Field("i_appId", i_appId);
    in.Field("i_adVideo", i_adVideo);
    in.Field("CheckLoad", CheckLoad);
    in.Field("state", state);
    in.Ref("txVideo", txVideo);
    in.Ref("_rewards", _rewards);
    // The game-over panel's video control asks for a continue video.
    in.Operation("ShowVideo", [this] { ShowVideo(true); });
    in.Operation("ShowVideoForStore", [this] { ShowVideoForStore(); });
}

}  // namespace game
