#pragma once
/// Plain values the simulated advertising service trades with the game: the request, the reward,
/// the event callbacks, the tuning knobs, and what the renderer draws.

#include <functional>
#include <string>
#include <string_view>

#include "engine/math.h"
#include "engine/ui/rect_transform.h"

namespace engine {

/// What a load asks for. The game never targets or adds keywords, so it carries nothing; it exists
/// so that call sites read like the real service's and can grow without changing.
struct AdRequest {};

/// What a watched rewarded video grants.
struct AdReward {
    std::string type;
    double amount = 0;
};

/// Banner callbacks, set once when the banner is created. Each is optional. They run only inside
/// AdService::Tick (the input phase of a frame), never inside the call that caused them, and may
/// call any operation of the service, including destroying the banner they belong to. Designated
/// initialisers may name just the ones wanted: `{.onLoaded = ..., .onClosed = ...}`.
struct BannerEvents {
    std::function<void()> onLoaded{};
    std::function<void(const std::string& message)> onFailedToLoad{};
    std::function<void()> onOpening{};
    std::function<void()> onClosed{};
    std::function<void()> onLeavingApplication{};
};

/// Rewarded video callbacks, under the same rules as BannerEvents.
struct RewardedVideoEvents {
    std::function<void()> onLoaded{};
    std::function<void(const std::string& message)> onFailedToLoad{};
    std::function<void()> onOpening{};
    std::function<void(const std::string& message)> onFailedToShow{};
    std::function<void(const AdReward& reward)> onUserEarnedReward{};
    std::function<void()> onClosed{};
};

/// Timings are real seconds (the service runs on unscaled frame time, so a paused game still
/// loads and plays adverts).
struct AdOptions {
    double bannerLoadDelay = 0.5;
    double videoLoadDelay = 1.0;
    /// Length of the video's countdown; watched to the end it grants the reward.
    double videoLength = 5.0;
    /// Seconds into the video before its close control appears (closing that early forfeits the reward).
    double videoCloseAfter = 1.0;
    /// Seconds the player "spends at the advertiser's page" after pressing the banner; 0 returns on
    /// the next frame.
    double bannerReturnDelay = 0.0;
    /// Closes the video by itself as soon as the countdown ends, as if the player pressed close.
    bool autoCloseVideo = false;
    std::string rewardType = "coins";
    double rewardAmount = 1;
};

/// The banner to draw, in 1920×1080 canvas pixels.
struct BannerDrawState {
    bool visible = false;
    Rect rect;
    std::string_view label;
};

/// The full-screen video overlay to draw, in canvas pixels.
struct VideoOverlayDrawState {
    bool visible = false;
    Rect rect;
    std::string_view title;
    double secondsLeft = 0;
    /// True once the countdown has ended and the reward is granted.
    bool finished = false;
    bool closeShown = false;
    Rect closeRect;
};

}  // namespace engine
