#pragma once
/// Rewarded video adverts: the continue offer of the game-over panel, the store's video offers and
/// the video between levels. Each scene that needs it holds its own; it initialises the service and
/// loads a video when it starts.
///
/// Ownership: the component owns its videos through handles, so destroying it destroys them and
/// no callback reaches a dead component — except a video in front, which it releases to the advert
/// service as it goes: the player still watches and closes it, and its events are still logged,
/// but it rewards nobody. A watched video stays owned until its closed event even after the reward
/// has asked for a fresh one. Callbacks run in the frame's input phase. The reward
/// and close are raised to `_rewards`, which the scene's builder names (the level's referee, the
/// menu's store); without one a video pays nothing. `txVideo` and `_rewards` are not owned and may
/// be null.

#include <string>
#include <string_view>

#include "engine/ads/ad_handles.h"
#include "engine/ads/ad_types.h"
#include "engine/scene/component.h"
#include "engine/ui/text.h"

namespace game {

class VideoRewards;

class Sc_AdVideo : public engine::Component {
public:
    /// Declared, never used.
    engine::BannerView bannerView;
    engine::RewardedVideoAd interstitial;
    /// The current rewarded video.
    engine::RewardedVideoAd rewardedAd;
    /// Kept with its setter; nothing reads it.
    static inline std::string outputMessage;
    static void SetOutputMessage(std::string_view message) { outputMessage.assign(message); }
    /// Identifiers in use; empty until Start.
    std::string appId;
    std::string adVideo;
    bool TESTADS = true;
    /// Production identifiers (scene settings; empty by default).
    std::string a_appId;
    std::string a_adVideo;
    /// Second-platform identifiers; never read.
    std::string i_appId;
    std::string i_adVideo;
    /// True once the current video has loaded.
    bool CheckLoad = false;
    /// True while the video shown is a continue video.
    bool state = false;
    /// On-screen trace of the advert's life; optional.
    engine::Text* txVideo = nullptr;
    /// Who the videos pay.
    VideoRewards* _rewards = nullptr;

    /// Shows the loaded video; `b` marks a continue video and uses up one "Video".
    void ShowVideo(bool b);
    /// Shows the loaded video as a store video; silent when none is loaded.
    void ShowVideoForStore();
    /// Requests a fresh video into `rewardedAd`.
    void CreateAndLoadRewardedAd();
    engine::AdRequest CreateAdRequest() const { return {}; }

    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const std::string& message);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string& message);
    void HandleUserEarnedReward(const engine::AdReward& reward);
    void HandleRewardedAdClosed();

    void Start() override;
    void OnDestroy() override;
    void Inspect(engine::Inspector& in) override;

private:
    void Trace(std::string_view marker, std::string_view message = {});
    void ShowCurrent();

    /// The video in front, kept alive after a reward replaced `rewardedAd` so its close still
    /// arrives.
    engine::RewardedVideoAd m_inFront;
    bool m_showing = false;
};

}  // namespace game
