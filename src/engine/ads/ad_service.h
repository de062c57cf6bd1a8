#pragma once
/// The simulated mobile advertising service. It behaves like the real one as far as the game can
/// tell — adverts load after a while, may fail, a banner sits at the bottom of the screen, a
/// rewarded video covers it with a countdown — but everything is drawn by our own renderer and
/// marked as a test advert, and nothing ever leaves the game.
///
/// Ownership: the Engine owns the service (`engine.Ads()`); the service owns every advert, and the
/// game holds move-only handles (ad_handles.h) that destroy their advert when they go. A video in
/// front whose handle is released stays in front with the callbacks handed over at the release,
/// and goes once its closed event is delivered: what the player is watching outlives the scene
/// that asked for it.
///
/// Events: every operation only queues its outcome. Tick — called by the Engine in the input phase
/// of each frame with the real frame time — advances loads and the video in front, then delivers
/// the queue in order, writing one log line per event ("Advert: banner loaded") before calling the
/// advert's callback. Events raised by callbacks wait for the next Tick.
///
/// A load before Initialize fails with "Advertising service not initialised"; an empty unit id
/// fails with "Invalid ad unit id".
///
/// Hold: while a video is in front and SetPauseWhileAdvertInFront is on, the engine is held
/// (Engine::Hold::AdvertInFront), so no scaled time passes; the countdown runs on real time.
///
/// A steady frame (nothing loading, or a video counting down) allocates nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ads/ad_handles.h"
#include "engine/ads/ad_types.h"

namespace engine {

class Engine;

class AdService {
public:
    /// The standard banner is 320×50 dp; at the canvas' 3 pixels per dp it is 960×150.
    static constexpr Rect kBannerRect{(kCanvasWidth - 960.0f) * 0.5f, kCanvasHeight - 150.0f, 960.0f, 150.0f};
    static constexpr Rect kOverlayRect{0, 0, kCanvasWidth, kCanvasHeight};
    static constexpr Rect kCloseRect{kCanvasWidth - 40.0f - 120.0f, 40.0f, 120.0f, 120.0f};
    static constexpr std::string_view kBannerLabel = "Test advert";
    static constexpr std::string_view kVideoTitle = "Test video advert";

    explicit AdService(Engine& engine);
    ~AdService();
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    // --- Start-up --------------------------------------------------------------------------------
    void SetPauseWhileAdvertInFront(bool pause);
    bool PausesWhileAdvertInFront() const { return m_pauseInFront; }
    void Initialize(std::string_view appId);
    bool Initialized() const { return m_initialized; }

    // --- Adverts ---------------------------------------------------------------------------------
    /// Callbacks are kept until the advert is destroyed; see BannerEvents for when they run.
    BannerView CreateBanner(std::string_view unitId, BannerEvents events);
    RewardedVideoAd CreateRewardedVideo(std::string_view unitId, RewardedVideoEvents events);

    /// Advances loads and a video in front by real (unscaled) time and delivers due events.
    void Tick(double unscaledDt);

    /// A press at a canvas point, before the UI sees it. While a video is in front every press is
    /// taken (the close control closes it once shown); otherwise a press on a visible banner
    /// "opens" it: opening and leaving-the-application, then closed when the player returns.
    /// Returns whether the press was taken.
    bool HandlePointer(Vector2 canvasPos);

    // --- Drawing ---------------------------------------------------------------------------------
    /// The newest visible banner (several would share the same spot).
    BannerDrawState Banner() const;
    /// Whether any banner exists, shown or not yet (one still loading may appear at any moment).
    bool HasBanners() const { return !m_banners.empty(); }
    VideoOverlayDrawState VideoOverlay() const;
    bool VideoInFront() const { return m_frontVideo != 0; }

    // --- Test controls ---------------------------------------------------------------------------
    /// The next load of any kind fails with `message` (after its usual delay).
    void FailNextLoad(std::string message);
    /// The next video show fails with `message`.
    void FailNextShow(std::string message);
    /// Closes the video in front as the player would; before the countdown ends, without reward.
    /// False when no video is in front.
    bool CloseVideo();
    /// Ends the countdown of the video in front now. False when none is counting down.
    bool FinishVideo();
    /// Sets both load delays.
    void SetLoadDelay(double seconds);
    void SetVideoLength(double seconds) { m_options.videoLength = seconds; }
    void SetOptions(AdOptions options) { m_options = std::move(options); }
    const AdOptions& Options() const { return m_options; }

    // --- Read-outs for scripts -------------------------------------------------------------------
    /// The newest banner: "none", or its load state ("idle", "loading", "loaded", "failed") and
    /// whether it is drawn ("visible"/"hidden"), plus "away" while the player is at the advertiser.
    std::string BannerStatus() const;
    /// The video in front, else the newest: "none", "idle", "loading", "loaded", "failed",
    /// "showing S" (S seconds left), "ended" (countdown over, waiting to be closed), "closed".
    std::string VideoStatus() const;

private:
    friend class AdHandle;
    friend class BannerView;
    friend class RewardedVideoAd;

    enum class LoadState { Idle, Loading, Loaded, Failed };
    enum class VideoState { Idle, Loading, Loaded, Failed, Showing, Closed };
    enum class EventKind { Loaded, FailedToLoad, Opening, LeavingApplication, FailedToShow, Reward, Closed };

    struct PendingLoad {
        double remaining = 0;
        bool fail = false;
        std::string failMessage;
    };
    struct BannerSlot {
        uint32_t id = 0;
        std::string unitId;
        BannerEvents events;
        LoadState load = LoadState::Idle;
        PendingLoad pending;
        bool hasContent = false;
        bool hidden = false;
        bool away = false;         // the player "left" for the advertiser's page
        bool awaySettled = false;  // the Tick that delivered opening has passed
        double awayRemaining = 0;
        bool destroyed = false;
    };
    struct VideoSlot {
        uint32_t id = 0;
        std::string unitId;
        RewardedVideoEvents events;
        VideoState state = VideoState::Idle;
        PendingLoad pending;
        double secondsLeft = 0;
        double watched = 0;
        bool finished = false;
        bool released = false;  // no handle left: it goes once its close is delivered
        bool destroyed = false;
    };
    struct Event {
        bool video = false;
        uint32_t id = 0;
        EventKind kind = EventKind::Loaded;
        std::string text;
        double amount = 0;
    };

    // Called by the handles.
    bool Exists(uint32_t id) const;
    void Destroy(uint32_t id);
    void LoadBanner(uint32_t id);
    void ShowBanner(uint32_t id, bool show);
    bool BannerVisible(uint32_t id) const;
    void LoadVideo(uint32_t id);
    bool VideoLoaded(uint32_t id) const;
    void ShowVideo(uint32_t id);
    void ReleaseVideo(uint32_t id, RewardedVideoEvents events);

    BannerSlot* FindBanner(uint32_t id) const;
    VideoSlot* FindVideo(uint32_t id) const;
    void StartLoad(PendingLoad& pending, std::string_view unitId, double delay);
    /// Counts a pending load down; true when it is over.
    static bool LoadDue(PendingLoad& pending, double dt);
    void EndCountdown(VideoSlot& video);
    void CloseFront(bool notify);
    void UpdateHold();
    void Queue(bool video, uint32_t id, EventKind kind, std::string text = {}, double amount = 0);
    void Deliver(Event& event);
    void EraseDestroyed();

    Engine& m_engine;
    AdOptions m_options;
    bool m_pauseInFront = false;
    bool m_initialized = false;
    bool m_delivering = false;
    uint32_t m_nextId = 1;
    uint32_t m_frontVideo = 0;
    bool m_failNextLoad = false;
    std::string m_failLoadMessage;
    bool m_failNextShow = false;
    std::string m_failShowMessage;
    // Slots sit behind pointers so a callback that creates an advert cannot move the one running.
    std::vector<std::unique_ptr<BannerSlot>> m_banners;
    std::vector<std::unique_ptr<VideoSlot>> m_videos;
    std::vector<Event> m_queue;
    std::vector<Event> m_delivery;
};

}  // namespace engine
