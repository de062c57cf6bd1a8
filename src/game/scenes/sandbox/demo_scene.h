#pragma once
/// "Demo": a small room that exercises the engine's modules together — a walking, crouching and
/// shooting agent on a physics body, a crate dropping onto the floor, on-screen controls and stick,
/// the advert banner and a rewarded video. It is not in the build list; load it with
/// `--scene Demo`.

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/ads/ad_handles.h"
#include "engine/scene/component.h"

namespace engine {
class Joystick;
class Rigidbody2D;
class SceneManager;
class SkeletonAnimation;
class Text;
class Transform;
}  // namespace engine

namespace game {

/// Registers the "Demo" scene's builder (it stays out of the build list).
void RegisterDemoScene(engine::SceneManager& scenes);

/// The demo's figure: walks under the stick, crouches when it is pulled down, jumps and fires on
/// its operations ("Jump", "Fire"), and turns about the vertical axis to face where it walks
/// (yaw 0 faces left, as the art is drawn). Needs a Rigidbody2D and a SkeletonAnimation on its
/// object. Publishes position, animation, facing, yaw and grounded.
class DemoFigure : public engine::Component {
public:
    static constexpr float kWalkSpeed = 2.6f;
    static constexpr float kJumpSpeed = 6.0f;
    /// Stick values smaller than this count as letting go.
    static constexpr float kDeadZone = 0.2f;

    void Start() override;
    void Update() override;
    void Inspect(engine::Inspector& in) override;

    void Jump();
    void Fire();

    bool FacingLeft() const { return m_facingLeft; }
    bool Grounded() const;
    std::string_view Animation() const;

private:
    void Play(std::string_view name, bool loop);

    engine::Rigidbody2D* m_body = nullptr;
    engine::SkeletonAnimation* m_skeleton = nullptr;
    bool m_facingLeft = true;
    bool m_crouching = false;
    uint32_t m_oneShot = 0;  // entry id of a jump or shot that plays out before walking resumes
};

/// The demo's screen furniture: brings up the advert banner, keeps a rewarded video loaded for the
/// "Video" operation, moves the stick's knob art and writes the read-out line. Publishes
/// videoLoaded, rewards and videoShows.
class DemoPanel : public engine::Component {
public:
    DemoPanel(DemoFigure* figure, engine::Joystick* stick, engine::Transform* knob, engine::Text* readout)
        : m_figure(figure), m_stick(stick), m_knob(knob), m_readout(readout) {}

    void Start() override;
    void Update() override;
    void Inspect(engine::Inspector& in) override;

    /// Shows the rewarded video if one is loaded, else asks for one.
    void ShowVideo();

private:
    DemoFigure* m_figure;
    engine::Joystick* m_stick;
    engine::Transform* m_knob;
    engine::Text* m_readout;
    engine::BannerView m_banner;
    engine::RewardedVideoAd m_video;
    int m_rewards = 0;
    int m_videoShows = 0;
    std::array<char, 96> m_line{};
};

}  // namespace game
