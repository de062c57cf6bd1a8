#pragma once
/// The game's grip on one advert. The advert itself (its state and callbacks) is owned by the
/// AdService; a handle names it by id and forwards each operation. Handles are move-only and
/// destroying one destroys its advert, so a component that keeps its handle as a member can never
/// be called back after it is gone. A video the player is watching can instead be released to the
/// service, which keeps it in front until it is closed. A handle must not outlive the Engine whose
/// service made it. Operations on an empty or destroyed handle do nothing.

#include <cstdint>

#include "engine/ads/ad_types.h"

namespace engine {

class AdService;

class AdHandle {
public:
    AdHandle() = default;
    AdHandle(AdHandle&& other) noexcept : m_service(other.m_service), m_id(other.m_id) { other.Forget(); }
    AdHandle& operator=(AdHandle&& other) noexcept;
    AdHandle(const AdHandle&) = delete;
    AdHandle& operator=(const AdHandle&) = delete;

    /// True while the advert exists (created and not destroyed).
    bool Valid() const;
    uint32_t Id() const { return m_id; }
    /// Removes the advert: pending loads and undelivered events are dropped, a video in front
    /// leaves the screen without a closed event. Safe inside the advert's own callbacks.
    void Destroy();

protected:
    AdHandle(AdService* service, uint32_t id) : m_service(service), m_id(id) {}
    ~AdHandle() { Destroy(); }
    void Forget() {
        m_service = nullptr;
        m_id = 0;
    }

    AdService* m_service = nullptr;
    uint32_t m_id = 0;
};

/// A banner view at the standard banner size, anchored to the bottom centre of the screen. It shows
/// as soon as an advert has loaded into it, unless hidden.
class BannerView : public AdHandle {
public:
    BannerView() = default;
    BannerView(BannerView&&) noexcept = default;
    BannerView& operator=(BannerView&&) noexcept = default;

    /// Starts a load; loaded or failed-to-load follows on a later frame. Loading again refreshes the
    /// advert; a banner that had one keeps showing it while the next loads, and also if that fails.
    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    /// Whether the banner is on screen now (loaded content and not hidden).
    bool IsVisible() const;

private:
    friend class AdService;
    BannerView(AdService* service, uint32_t id) : AdHandle(service, id) {}
};

/// A rewarded video advert. Each load serves one showing: after closed, load again for the next.
class RewardedVideoAd : public AdHandle {
public:
    RewardedVideoAd() = default;
    RewardedVideoAd(RewardedVideoAd&&) noexcept = default;
    RewardedVideoAd& operator=(RewardedVideoAd&&) noexcept = default;

    /// Starts a load; loaded or failed-to-load follows on a later frame. Ignored (failed-to-load)
    /// while this video is in front.
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    /// Brings the video in front: opening follows on the next frame. A video that is not loaded, or
    /// a show while another video is in front, raises failed-to-show instead.
    void Show();
    /// Lets go of the video for good, leaving the handle empty. One in front stays there, the
    /// service's own, until the player closes it, and goes after its closed event; until then
    /// `events` take the place of its callbacks, so they must not refer to whoever let go. Any other
    /// video is destroyed, as by Destroy. Not from inside the video's own callbacks, whose
    /// replacement would free the one running.
    void Release(RewardedVideoEvents events);

private:
    friend class AdService;
    RewardedVideoAd(AdService* service, uint32_t id) : AdHandle(service, id) {}
};

}  // namespace engine
