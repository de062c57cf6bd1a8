#pragma once
/// What a rewarded video pays, raised by the advert component to whoever its scene names: the
/// level's referee takes the continue video, the store its item videos. Each event has an empty
/// default, so a listener states only what it takes.
///
/// Calls come from the advert service's events, in the frame's input phase.

namespace game {

class VideoRewards {
public:
    /// The continue video of the game-over panel paid out.
    virtual void ContinueVideoPaid() {}
    /// The continue video closed, paid or not.
    virtual void ContinueVideoClosed() {}
    /// A store video paid out.
    virtual void StoreVideoPaid() {}

protected:
    ~VideoRewards() = default;
};

}  // namespace game
