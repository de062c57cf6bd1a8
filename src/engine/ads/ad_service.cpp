/*
 * Simulates adverts as slots in two lists, one for banners and one for videos, with ids from one
 * shared counter. Handle calls and pointer presses change a slot's state and append events to
 * m_queue; Tick moves the timers on, swaps the queue out and has Deliver run the callbacks.
 * m_frontVideo holds the id of the video covering the screen, 0 for none, and each change to it
 * must be followed by UpdateHold so that the engine's hold agrees. During delivery a destroyed
 * slot is only flagged, and Tick erases it at the end.
 */
#include "engine/ads/ad_service.h"

#include <algorithm>
#include <cmath>

#include "engine/data/published.h"
#include "engine/engine.h"

namespace engine {

namespace {
// Frame times are sums of 1/60 s, which never land exactly on a delay; a sliver under it counts.
constexpr double kTimeSlack = 1e-9;
// A starting capacity, not a limit: more events in one frame make the vector grow.
constexpr size_t kQueueReserve = 32;

const char* kNotInitialised = "Advertising service not initialised";
const char* kInvalidUnit = "Invalid ad unit id";
const char* kNotLoaded = "Advert not loaded";
const char* kOtherInFront = "Another advert is in front";
const char* kInFront = "The advert is in front";
}  // namespace

AdService::AdService(Engine& engine) : m_engine(engine) {
    // Both buffers get the room because Tick swaps their roles at each delivery.
    m_queue.reserve(kQueueReserve);
    m_delivery.reserve(kQueueReserve);
}

AdService::~AdService() = default;

void AdService::SetPauseWhileAdvertInFront(bool pause) {
    m_pauseInFront = pause;
    // Applied at once, so a video already in front gains or loses the hold in the middle of its
    // showing.
    UpdateHold();
}

void AdService::Initialize(std::string_view appId) {
    // StartLoad reads this flag when a load begins, so a load started earlier still fails even if
    // its delay ends after this call.
    m_initialized = true;
    m_engine.GetLog().Note("Advert: service initialised for app " + std::string(appId));
}

BannerView AdService::CreateBanner(std::string_view unitId, BannerEvents events) {
    auto slot = std::make_unique<BannerSlot>();
    // Ids start at 1, which leaves 0 free for an empty handle and for no video in front.
    slot->id = m_nextId++;
    slot->unitId = unitId;
    slot->events = std::move(events);
    m_banners.push_back(std::move(slot));
    return BannerView(this, m_banners.back()->id);
}

RewardedVideoAd AdService::CreateRewardedVideo(std::string_view unitId, RewardedVideoEvents events) {
    auto slot = std::make_unique<VideoSlot>();
    slot->id = m_nextId++;
    slot->unitId = unitId;
    slot->events = std::move(events);
    m_videos.push_back(std::move(slot));
    return RewardedVideoAd(this, m_videos.back()->id);
}

// --- Frame loop ------------------------------------------------------------------------------------

void AdService::Tick(double unscaledDt) {
    // A negative frame time would push the timers back, so it counts as no time.
    const double dt = std::max(0.0, unscaledDt);
    for (auto& b : m_banners) {
        if (b->destroyed) continue;
        if (b->load == LoadState::Loading && LoadDue(b->pending, dt)) {
            if (b->pending.fail) {
                b->load = LoadState::Failed;
                Queue(false, b->id, EventKind::FailedToLoad, std::move(b->pending.failMessage));
            } else {
                b->load = LoadState::Loaded;
                // No later load clears this flag, which is what keeps a banner visible through a
                // refresh or a failed one.
                b->hasContent = true;
                Queue(false, b->id, EventKind::Loaded);
            }
        }
        // The first Tick after a press only settles the stay and delivers opening and leaving; the
        // second starts the count. Even with a return delay of 0, closed therefore comes on the
        // second Tick.
        if (b->away) {
            // The frame that reports leaving is not yet the return, however short the stay.
            if (!b->awaySettled) {
                b->awaySettled = true;
            } else if ((b->awayRemaining -= dt) <= kTimeSlack) {
                b->away = false;
                Queue(false, b->id, EventKind::Closed);
            }
        }
    }
    for (auto& v : m_videos) {
        if (v->destroyed) continue;
        if (v->state == VideoState::Loading && LoadDue(v->pending, dt)) {
            if (v->pending.fail) {
                v->state = VideoState::Failed;
                Queue(true, v->id, EventKind::FailedToLoad, std::move(v->pending.failMessage));
            } else {
                v->state = VideoState::Loaded;
                Queue(true, v->id, EventKind::Loaded);
            }
        }
        if (v->state == VideoState::Showing && v->id == m_frontVideo) {
            // The time watched decides when the close control appears, the seconds left when the
            // reward is earned. The finished flag stops a video that waits to be closed from
            // ending its countdown again and earning a second reward.
            v->watched += dt;
            if (!v->finished && (v->secondsLeft -= dt) <= kTimeSlack) EndCountdown(*v);
        }
    }

    // Events queued by the loops above go out in this same Tick. Callbacks append to m_queue while
    // the loop walks m_delivery, so the buffer being read cannot be reallocated under it.
    if (!m_queue.empty()) {
        // Swapping keeps both buffers' capacity; whatever the callbacks raise waits for next frame.
        m_delivery.swap(m_queue);
        m_delivering = true;
        for (Event& event : m_delivery) Deliver(event);
        m_delivery.clear();
        m_delivering = false;
    }
    EraseDestroyed();
}

// The slot is looked up by id at the moment of delivery, so when one callback destroys an advert,
// its remaining events in the batch are dropped without a log line. The reference to the callbacks
// stays valid throughout, since no slot is erased during delivery.
void AdService::Deliver(Event& event) {
    Log& log = m_engine.GetLog();
    if (!event.video) {
        BannerSlot* b = FindBanner(event.id);
        if (!b || b->destroyed) return;
        BannerEvents& on = b->events;
        switch (event.kind) {
            case EventKind::Loaded:
                log.Note("Advert: banner loaded");
                if (on.onLoaded) on.onLoaded();
                break;
            case EventKind::FailedToLoad:
                log.Note("Advert: banner failed to load: " + event.text);
                if (on.onFailedToLoad) on.onFailedToLoad(event.text);
                break;
            case EventKind::Opening:
                log.Note("Advert: banner opening");
                if (on.onOpening) on.onOpening();
                break;
            case EventKind::LeavingApplication:
                log.Note("Advert: banner leaving the application");
                log.Note("Advert: would open the advertiser's page");
                if (on.onLeavingApplication) on.onLeavingApplication();
                break;
            case EventKind::Closed:
                log.Note("Advert: banner closed");
                if (on.onClosed) on.onClosed();
                break;
            case EventKind::FailedToShow:
            case EventKind::Reward:
                break;  // banners raise neither
        }
        return;
    }
    VideoSlot* v = FindVideo(event.id);
    if (!v || v->destroyed) return;
    RewardedVideoEvents& on = v->events;
    switch (event.kind) {
        case EventKind::Loaded:
            log.Note("Advert: video loaded");
            if (on.onLoaded) on.onLoaded();
            break;
        case EventKind::FailedToLoad:
            log.Note("Advert: video failed to load: " + event.text);
            if (on.onFailedToLoad) on.onFailedToLoad(event.text);
            break;
        case EventKind::Opening:
            log.Note("Advert: video opening");
            if (on.onOpening) on.onOpening();
            break;
        case EventKind::FailedToShow:
            log.Note("Advert: video failed to show: " + event.text);
            if (on.onFailedToShow) on.onFailedToShow(event.text);
            break;
        case EventKind::Reward: {
            // The reward type travels in the event's text and can be moved out, as the event is
            // discarded after this batch.
            AdReward reward{std::move(event.text), event.amount};
            log.Note("Advert: video reward earned: " + reward.type + " " + FormatValue(reward.amount));
            if (on.onUserEarnedReward) on.onUserEarnedReward(reward);
            break;
        }
        case EventKind::Closed:
            log.Note("Advert: video closed");
            if (on.onClosed) on.onClosed();
            // Nobody can show a released video again; erased at the end of this Tick.
            if (v->released) v->destroyed = true;
            break;
        case EventKind::LeavingApplication:
            break;  // a video never sends the player away
    }
}

bool AdService::HandlePointer(Vector2 canvasPos) {
    if (m_frontVideo != 0) {
        VideoOverlayDrawState overlay = VideoOverlay();
        // Asking the overlay state ties the press area to the control as drawn. A close before the
        // countdown ends brings no reward, because only EndCountdown queues one.
        if (overlay.closeShown && overlay.closeRect.Contains(canvasPos)) CloseFront(true);
        return true;  // the game underneath sees nothing while a video covers it
    }
    // Newest first, as in Banner, so the press goes to the banner that is drawn.
    for (auto it = m_banners.rbegin(); it != m_banners.rend(); ++it) {
        BannerSlot& b = **it;
        if (!BannerVisible(b.id) || !kBannerRect.Contains(canvasPos)) continue;
        // A banner that is already away still takes the press, but neither restarts its return
        // delay nor queues the events twice.
        if (!b.away) {
            b.away = true;
            b.awaySettled = false;
            b.awayRemaining = m_options.bannerReturnDelay;
            Queue(false, b.id, EventKind::Opening);
            Queue(false, b.id, EventKind::LeavingApplication);
        }
        return true;
    }
    return false;
}

// --- Operations from the handles ---------------------------------------------------------------------

AdService::BannerSlot* AdService::FindBanner(uint32_t id) const {
    for (const auto& b : m_banners)
        if (b->id == id) return b.get();
    return nullptr;
}

AdService::VideoSlot* AdService::FindVideo(uint32_t id) const {
    for (const auto& v : m_videos)
        if (v->id == id) return v.get();
    return nullptr;
}

// A slot flagged as destroyed but not yet erased already counts as gone.
bool AdService::Exists(uint32_t id) const {
    if (const BannerSlot* b = FindBanner(id)) return !b->destroyed;
    if (const VideoSlot* v = FindVideo(id)) return !v->destroyed;
    return false;
}

void AdService::Destroy(uint32_t id) {
    if (BannerSlot* b = FindBanner(id)) b->destroyed = true;
    if (VideoSlot* v = FindVideo(id)) {
        v->destroyed = true;
        if (m_frontVideo == id) {
            // Without these two steps the engine would stay held for a video that no longer
            // exists.
            m_frontVideo = 0;
            UpdateHold();
        }
    }
    // Inside a callback the slot may be the one running; it goes at the end of this Tick instead.
    if (!m_delivering) EraseDestroyed();
}

// Settles the outcome when the load starts; the delay only postpones the news. A missing
// initialisation or unit id is checked first, so a failure armed by FailNextLoad is kept for a
// load that would otherwise have succeeded.
void AdService::StartLoad(PendingLoad& pending, std::string_view unitId, double delay) {
    pending.remaining = std::max(0.0, delay);
    pending.fail = true;
    if (!m_initialized) {
        pending.failMessage = kNotInitialised;
    } else if (unitId.empty()) {
        pending.failMessage = kInvalidUnit;
    } else if (m_failNextLoad) {
        m_failNextLoad = false;
        pending.failMessage = std::move(m_failLoadMessage);
        m_failLoadMessage.clear();
    } else {
        pending.fail = false;
        pending.failMessage.clear();
    }
}

// The slack matters here: a delay of 0.5 s less five frames of 0.1 s leaves about 3e-17 instead of
// 0, and the fifth call must still count as due. A delay of 0 is due on the next Tick.
bool AdService::LoadDue(PendingLoad& pending, double dt) {
    pending.remaining -= dt;
    return pending.remaining <= kTimeSlack;
}

void AdService::LoadBanner(uint32_t id) {
    BannerSlot* b = FindBanner(id);
    if (!b || b->destroyed) return;
    // Loading again during a load restarts the delay, and only one outcome is reported for the two
    // calls.
    b->load = LoadState::Loading;
    StartLoad(b->pending, b->unitId, m_options.bannerLoadDelay);
}

void AdService::ShowBanner(uint32_t id, bool show) {
    if (BannerSlot* b = FindBanner(id)) b->hidden = !show;
}

bool AdService::BannerVisible(uint32_t id) const {
    const BannerSlot* b = FindBanner(id);
    return b && !b->destroyed && b->hasContent && !b->hidden;
}

void AdService::LoadVideo(uint32_t id) {
    VideoSlot* v = FindVideo(id);
    if (!v || v->destroyed) return;
    // Setting a video in front to Loading would stop its countdown, which Tick runs only in the
    // Showing state. The state is left alone and the failure is queued with no load delay.
    if (v->state == VideoState::Showing) {
        Queue(true, id, EventKind::FailedToLoad, kInFront);
        return;
    }
    v->state = VideoState::Loading;
    StartLoad(v->pending, v->unitId, m_options.videoLoadDelay);
}

bool AdService::VideoLoaded(uint32_t id) const {
    const VideoSlot* v = FindVideo(id);
    return v && !v->destroyed && v->state == VideoState::Loaded;
}

void AdService::ShowVideo(uint32_t id) {
    VideoSlot* v = FindVideo(id);
    if (!v || v->destroyed) return;
    // This test comes first, so showing the video that is itself in front gets the same message.
    // Neither this refusal nor the next one changes the video's state or uses up a failure armed
    // by FailNextShow.
    if (m_frontVideo != 0) {
        Queue(true, id, EventKind::FailedToShow, kOtherInFront);
    } else if (v->state != VideoState::Loaded) {
        Queue(true, id, EventKind::FailedToShow, kNotLoaded);
    } else if (m_failNextShow) {
        // Like the real service, an advert that failed to show is spent: load another.
        m_failNextShow = false;
        v->state = VideoState::Idle;
        Queue(true, id, EventKind::FailedToShow, std::move(m_failShowMessage));
        m_failShowMessage.clear();
    } else {
        v->state = VideoState::Showing;
        // With a length of 0 the next Tick ends the countdown, and the reward still follows the
        // opening because that is queued here first.
        v->secondsLeft = std::max(0.0, m_options.videoLength);
        v->watched = 0;
        v->finished = false;
        m_frontVideo = id;
        UpdateHold();
        Queue(true, id, EventKind::Opening);
    }
}

void AdService::ReleaseVideo(uint32_t id, RewardedVideoEvents events) {
    VideoSlot* v = FindVideo(id);
    if (!v || v->destroyed) return;
    // A video whose closed event is still waiting is no longer in front, so it is destroyed here
    // and the event is dropped.
    if (id != m_frontVideo) {
        Destroy(id);
        return;
    }
    // Events already queued for this video reach the new callbacks too, as Deliver reads them only
    // when it runs.
    v->events = std::move(events);
    v->released = true;
}

// --- The video in front --------------------------------------------------------------------------------

void AdService::EndCountdown(VideoSlot& video) {
    video.secondsLeft = 0;
    video.finished = true;
    // Queued before any close, so the reward is delivered ahead of closed. Without autoCloseVideo
    // the video stays in front, finished, until a press or CloseVideo closes it.
    Queue(true, video.id, EventKind::Reward, m_options.rewardType, m_options.rewardAmount);
    if (m_options.autoCloseVideo) CloseFront(true);
}

void AdService::CloseFront(bool notify) {
    // Fetched before m_frontVideo is cleared, as that id is the only way to the slot here.
    VideoSlot* v = FindVideo(m_frontVideo);
    m_frontVideo = 0;
    UpdateHold();
    if (!v) return;
    v->state = VideoState::Closed;
    if (notify) Queue(true, v->id, EventKind::Closed);
}

// Works the hold out afresh from its two inputs, so a caller need not know what it was before.
void AdService::UpdateHold() {
    m_engine.SetHold(Engine::Hold::AdvertInFront, m_frontVideo != 0 && m_pauseInFront);
}

void AdService::Queue(bool video, uint32_t id, EventKind kind, std::string text, double amount) {
    m_queue.push_back(Event{video, id, kind, std::move(text), amount});
}

// Frees the slots along with their callbacks, so it must not run while one of those callbacks is
// on the stack.
void AdService::EraseDestroyed() {
    std::erase_if(m_banners, [](const auto& b) { return b->destroyed; });
    std::erase_if(m_videos, [](const auto& v) { return v->destroyed; });
}

// --- Drawing and read-outs -------------------------------------------------------------------------------

BannerDrawState AdService::Banner() const {
    for (auto it = m_banners.rbegin(); it != m_banners.rend(); ++it)
        if (BannerVisible((*it)->id)) return {true, kBannerRect, kBannerLabel};
    return {};
}

VideoOverlayDrawState AdService::VideoOverlay() const {
    const VideoSlot* v = FindVideo(m_frontVideo);
    // With no video in front the id is 0, which matches no slot, and the default state is
    // returned.
    if (!v) return {};
    VideoOverlayDrawState s;
    s.visible = true;
    s.rect = kOverlayRect;
    s.title = kVideoTitle;
    s.secondsLeft = v->secondsLeft;
    s.finished = v->finished;
    // With videoCloseAfter at 5, the control appears after 5 s of watching, but a 3 s video shows
    // it at 3 s because its countdown is over.
    s.closeShown = v->finished || v->watched + kTimeSlack >= m_options.videoCloseAfter;
    s.closeRect = kCloseRect;
    return s;
}

// Calling this again before a load replaces the message; it does not arm a second failure.
void AdService::FailNextLoad(std::string message) {
    m_failNextLoad = true;
    m_failLoadMessage = std::move(message);
}

void AdService::FailNextShow(std::string message) {
    m_failNextShow = true;
    m_failShowMessage = std::move(message);
}

// Unlike a press, this closes the video even before the close control is shown.
bool AdService::CloseVideo() {
    if (m_frontVideo == 0) return false;
    CloseFront(true);
    return true;
}

bool AdService::FinishVideo() {
    VideoSlot* v = FindVideo(m_frontVideo);
    // A finished video that waits to be closed answers false, so its reward cannot be queued
    // twice.
    if (!v || v->finished) return false;
    EndCountdown(*v);
    return true;
}

// Only loads started from now on are affected; one under way keeps the time it has left.
void AdService::SetLoadDelay(double seconds) {
    m_options.bannerLoadDelay = seconds;
    m_options.videoLoadDelay = seconds;
}

std::string AdService::BannerStatus() const {
    const BannerSlot* b = nullptr;
    for (auto it = m_banners.rbegin(); it != m_banners.rend() && !b; ++it)
        if (!(*it)->destroyed) b = it->get();
    if (!b) return "none";
    // Indexed by the enum's value, so the order must match the enumerators of LoadState.
    static constexpr const char* kLoad[] = {"idle", "loading", "loaded", "failed"};
    std::string s = kLoad[static_cast<int>(b->load)];
    // Visibility follows the content rather than the load state, so a refresh can read "loading
    // visible".
    s += BannerVisible(b->id) ? " visible" : " hidden";
    if (b->away) s += " away";
    return s;
}

std::string AdService::VideoStatus() const {
    const VideoSlot* v = FindVideo(m_frontVideo);
    // The loop is skipped when a video is in front; otherwise it stops at the newest one not
    // destroyed.
    for (auto it = m_videos.rbegin(); it != m_videos.rend() && !v; ++it)
        if (!(*it)->destroyed) v = it->get();
    if (!v) return "none";
    switch (v->state) {
        case VideoState::Idle:
            return "idle";
        case VideoState::Loading:
            return "loading";
        case VideoState::Loaded:
            return "loaded";
        case VideoState::Failed:
            return "failed";
        case VideoState::Closed:
            return "closed";
        case VideoState::Showing:
            if (v->finished) return "ended";
            // Rounded to hundredths: 12.3456 becomes 1234.56, then 1235, then 12.35.
            return "showing " + FormatValue(std::round(v->secondsLeft * 100.0) / 100.0);
    }
    return "none";
}

}  // namespace engine
