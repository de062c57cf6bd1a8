/*
 * Builds a small playable room in code: a figure driven by a joystick and buttons, and a panel
 * that shows the figure's state and plays rewarded videos. Each frame the figure turns the input
 * into a velocity and a looping animation, while a jump or a shot holds the loops back until its
 * own track entry completes. The panel reads the stick and the figure each frame to move the knob
 * and refresh the readout. If the skeleton fails to load, the scene still comes up, without a
 * figure and without the Jump and Fire buttons.
 */
#include "game/scenes/sandbox/demo_scene.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/ads/ad_service.h"
#include "engine/data/data_directory.h"
#include "engine/data/published.h"
#include "engine/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {
namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// Takes 0xRRGGBB with alpha apart: for 0xeadcc0 the red byte is 0xea = 234, which gives 234 / 255,
// about 0.92.
constexpr Color Hex(uint32_t rgb, float a = 1) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

// The room: a strip of a tower's interior, wide enough to walk a few steps either way.
constexpr float kRoomHalfWidth = 9.0f;
constexpr float kFloorThickness = 0.5f;
constexpr Vector3 kCameraAt{0, 3.2f, 0};
// The origin is at the feet and the floor's top lies at y = 0, so he starts just clear of the
// floor rather than inside it.
constexpr Vector3 kAgentStart{-1.5f, 0.02f, 0};
constexpr Vector3 kCrateStart{2.6f, 5.0f, 0};
constexpr float kCrateSize = 0.8f;

void Shape(engine::World& w, const char* name, Vector3 at, Vector2 size, Color color, engine::ShapeKind kind,
           engine::GameObject* parent = nullptr) {
    engine::GameObject& o = w.CreateObject(name, parent);
    o.transform().SetPosition(at);
    o.AddComponent<engine::ShapeRenderer>(kind, size, color);
}

void Sprite(engine::World& w, const char* name, const char* sprite, Vector3 at, Vector2 size) {
    engine::GameObject& o = w.CreateObject(name);
    o.transform().SetPosition(at);
    o.AddComponent<engine::SpriteRenderer>(sprite, size);
}

void BuildRoom(engine::World& w) {
    // Depth: larger z is drawn first, so the wall sits at the back and the figures at 0.
    Shape(w, "Wall", {0, 5.4f, 6}, {2 * kRoomHalfWidth + 4, 11}, Hex(0xeadcc0), engine::ShapeKind::Rect);
    Shape(w, "Wainscot", {0, 0.55f, 5.5f}, {2 * kRoomHalfWidth + 4, 1.1f}, Hex(0xc9a677),
          engine::ShapeKind::Rect);
    Shape(w, "Rail", {0, 1.12f, 5.4f}, {2 * kRoomHalfWidth + 4, 0.06f}, Hex(0x8a6440),
          engine::ShapeKind::Rect);
    Sprite(w, "Window", "demo/window.svg", {-5.2f, 4.3f, 5}, {2.4f, 2.6f});
    Sprite(w, "Window2", "demo/window.svg", {5.6f, 4.3f, 5}, {2.4f, 2.6f});
    Sprite(w, "Lamp", "demo/lamp.svg", {0.2f, 7.15f, 4}, {1.6f, 1.0f});
    // At z 4.5 the glow is drawn after the wall and before the lamp at 4, so it tints the wall but
    // not the lamp or the figure.
    Shape(w, "LampGlow", {0.2f, 3.9f, 4.5f}, {5.5f, 6.5f}, Hex(0xfff3c8, 0.18f), engine::ShapeKind::Ellipse);

    engine::GameObject& floor = w.CreateObject("Floor");
    // Lowered by half its thickness, the 0.5 thick box spans y from -0.5 to 0, which puts the
    // walking surface at exactly 0.
    floor.transform().SetPosition({0, -kFloorThickness * 0.5f, 1});
    floor.AddComponent<engine::BoxCollider2D>(Vector2{2 * kRoomHalfWidth + 4, kFloorThickness});
    floor.AddComponent<engine::SpriteRenderer>("demo/floor.svg",
                                               Vector2{2 * kRoomHalfWidth + 4, kFloorThickness});
    Shape(w, "Below", {0, -3.0f, 1.5f}, {2 * kRoomHalfWidth + 4, 5}, Hex(0x171226), engine::ShapeKind::Rect);

    // Invisible walls keep the figure in view.
    for (float side : {-1.0f, 1.0f}) {
        engine::GameObject& wall = w.CreateObject(side < 0 ? "WallLeft" : "WallRight");
        // The extra 0.25 is half the wall's thickness: its centre is at 9.25, so the inner face
        // stands at x = 9, the edge of the room.
        wall.transform().SetPosition({side * (kRoomHalfWidth + 0.25f), 4, 0});
        wall.AddComponent<engine::BoxCollider2D>(Vector2{0.5f, 10});
    }

    engine::GameObject& crate = w.CreateObject("Crate");
    crate.transform().SetPosition(kCrateStart);
    crate.AddComponent<engine::Rigidbody2D>(engine::BodyType2D::Dynamic);
    crate.AddComponent<engine::BoxCollider2D>(Vector2{kCrateSize, kCrateSize});
    crate.AddComponent<engine::SpriteRenderer>("demo/crate.svg", Vector2{kCrateSize, kCrateSize});
}

DemoFigure* BuildAgent(engine::Engine& e) {
    auto path = engine::DataDirectory() / "skeletons" / "agent.json";
    engine::SkeletonLoadResult loaded = engine::LoadSkeletonData(path);
    // A failed load is logged and gives null instead of stopping the scene, so callers must check
    // the result.
    if (!loaded) {
        e.GetLog().Fault("Demo: " + loaded.error);
        return nullptr;
    }
    engine::GameObject& agent = e.GetWorld().CreateObject("Agent");
    agent.transform().SetPosition(kAgentStart);
    // The body and the skeleton belong on the same object as DemoFigure, because its Start looks
    // both up there once and keeps the pointers.
    agent.AddComponent<engine::Rigidbody2D>(engine::BodyType2D::Dynamic);
    // The root bone is at the feet, so the box rises from the object's origin.
    agent.AddComponent<engine::BoxCollider2D>(Vector2{0.46f, 1.7f}, Vector2{0, 0.85f});
    agent.AddComponent<engine::SkeletonAnimation>(loaded.data);
    return &agent.AddComponent<DemoFigure>();
}

engine::GameObject& UiElement(engine::World& w, const char* name, engine::GameObject* parent, Vector2 anchor,
                              Vector2 pivot, Vector2 at, Vector2 size) {
    engine::GameObject& o = w.CreateObject(name, parent);
    o.AddComponent<engine::RectTransform>(anchor, pivot, at, size);
    return o;
}

void Control(engine::World& w, engine::GameObject* canvas, const char* name, engine::Component* target,
             Vector2 at) {
    // One name serves as the object's name, the label and what the button is given with its
    // target. The names used here match the operations the targets list in Inspect, so rename both
    // together. Anchor and pivot are both the {1, 1} corner, hence the negative offsets that move
    // the button inwards.
    engine::GameObject& o = UiElement(w, name, canvas, {1, 1}, {1, 1}, at, {240, 120});
    o.AddComponent<engine::Image>("ui/button.svg");
    o.AddComponent<engine::Button>(target, name);
    engine::GameObject& label = w.CreateObject("Label", &o);
    label.AddComponent<engine::RectTransform>().Stretch();
    label.AddComponent<engine::Text>(name, 48, Hex(0xfdf6e3));
}

void Build(engine::Engine& e) {
    engine::World& w = e.GetWorld();
    engine::GameObject& cam = w.CreateObject("Camera");
    cam.transform().SetPosition(kCameraAt);
    cam.AddComponent<engine::Camera>();

    BuildRoom(w);
    DemoFigure* figure = BuildAgent(e);

    engine::GameObject& canvas = w.CreateObject("UI");
    canvas.AddComponent<engine::RectTransform>().Stretch();

    engine::GameObject& stickArea = UiElement(w, "Joystick", &canvas, {0, 1}, {0, 1}, {40, -40}, {380, 380});
    auto& stick = stickArea.AddComponent<engine::Joystick>(130.0f);
    engine::GameObject& base =
        UiElement(w, "Base", &stickArea, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300});
    // Neither picture of the stick is a raycast target, so they don't come between a touch and the
    // area that carries the Joystick.
    base.AddComponent<engine::Image>("ui/joystick_base.svg").SetRaycastTarget(false);
    engine::GameObject& knob =
        UiElement(w, "Knob", &stickArea, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {140, 140});
    knob.AddComponent<engine::Image>("ui/joystick_knob.svg").SetRaycastTarget(false);

    engine::GameObject& readout = UiElement(w, "Readout", &canvas, {0, 0}, {0, 0}, {40, 30}, {1100, 60});
    auto& text = readout.AddComponent<engine::Text>("", 40, Hex(0x2a2233));
    text.SetAlignment(engine::TextAlign::Left, engine::TextVAlign::Middle);

    // The panel takes pointers to the stick, the knob and the text, so they are made first. The
    // figure may be null here; the panel's Update checks for that.
    auto& panel = canvas.AddComponent<DemoPanel>(figure, &stick, &knob.transform(), &text);
    if (figure) {
        // The buttons are 120 high and 150 apart, which leaves a gap of 30 between them.
        Control(w, &canvas, "Jump", figure, {-40, -40});
        Control(w, &canvas, "Fire", figure, {-40, -190});
    }
    // This one targets the panel rather than the figure, so it works without an agent too.
    Control(w, &canvas, "Video", &panel, {-40, -340});
}

}  // namespace

void RegisterDemoScene(engine::SceneManager& scenes) {
    scenes.Register("Demo", Build);
}

// --- DemoFigure -----------------------------------------------------------------------------------

void DemoFigure::Start() {
    m_body = gameObject().GetComponent<engine::Rigidbody2D>();
    m_skeleton = gameObject().GetComponent<engine::SkeletonAnimation>();
    if (!m_skeleton) return;
    m_skeleton->State().SetDefaultMix(0.12f);
    m_skeleton->State().SetMix("attack2", "idle", 0.2f);
    // Only the entry whose id is in m_oneShot may release the loops; 0 means none is playing. If a
    // second shot has replaced the first, a completion of the first no longer matches and the
    // second keeps its hold.
    m_skeleton->AddCompleteHandler([this](engine::TrackEntry& entry) {
        if (entry.Id() == m_oneShot) m_oneShot = 0;
    });
    Play("idle", true);
}

void DemoFigure::Update() {
    if (!m_body || !m_skeleton) return;
    const engine::InputState& input = engine().Input();
    float h = input.Horizontal();
    // Crouching wins over walking: with the stick below -0.5 on the ground, walking is false and
    // the wanted speed becomes 0. In the air the same stick position leaves him free to steer.
    m_crouching = input.Vertical() < -0.5f && Grounded();
    bool walking = !m_crouching && std::fabs(h) >= kDeadZone;

    Vector2 v = m_body->Velocity();
    // Beyond the dead zone the speed follows the stick, so h = 0.5 walks at half of kWalkSpeed;
    // the sign gives the direction.
    float wanted = walking ? h * kWalkSpeed : 0.0f;
    // Only x is replaced. The vertical speed goes back as it was read, or a jump or a fall would
    // be cut off. This comes before the one-shot check below, so he can move and turn during a
    // jump or a shot.
    if (v.x != wanted) m_body->SetVelocity({wanted, v.y});
    // Facing changes only while walking, so he keeps his side when the stick is let go; otherwise
    // h = 0 would count as right.
    if (walking && (h < 0) != m_facingLeft) {
        m_facingLeft = h < 0;
        // The art faces left; half a turn about the vertical axis shows it mirrored.
        transform().SetRotation(engine::Quaternion::Euler(0, m_facingLeft ? 0.0f : 180.0f, 0));
    }

    if (m_oneShot) return;  // a jump or a shot plays out first
    if (m_crouching)
        Play("sit", true);
    else if (walking)
        Play("walk2", true);
    else
        Play("idle", true);
}

void DemoFigure::Play(std::string_view name, bool loop) {
    // Update asks for a loop every frame; returning when it is already current keeps it from
    // starting over each time.
    if (m_skeleton->CurrentAnimationName() == name) return;
    engine::TrackEntry* entry = m_skeleton->SetAnimation(0, name, loop);
    // A loop or a failed start stores 0, so neither can hold back later animations.
    m_oneShot = (entry && !loop) ? entry->Id() : 0;
}

bool DemoFigure::Grounded() const {
    // Judged by vertical speed alone, not by contact, so standing on the crate counts just as
    // standing on the floor does.
    return m_body && std::fabs(m_body->Velocity().y) < 0.05f;
}

std::string_view DemoFigure::Animation() const {
    return m_skeleton ? m_skeleton->CurrentAnimationName() : std::string_view();
}

void DemoFigure::Jump() {
    // Refused in mid-air, so jumps can't be chained, and while crouching, as found by the last
    // Update.
    if (!m_body || !Grounded() || m_crouching) return;
    // The horizontal speed is kept, so a jump from a walk carries on in the same direction.
    m_body->SetVelocity({m_body->Velocity().x, kJumpSpeed});
    engine::TrackEntry* entry = m_skeleton->SetAnimation(0, "jump", false);
    if (entry) m_oneShot = entry->Id();
}

void DemoFigure::Fire() {
    if (!m_skeleton) return;
    // A new shot may cut the last one short: the name matches, so set it directly.
    engine::TrackEntry* entry = m_skeleton->SetAnimation(0, m_crouching ? "sit-fire2" : "attack2", false);
    // Taking over m_oneShot makes this shot, not the one it cut short, decide when the loops
    // return.
    if (entry) m_oneShot = entry->Id();
}

void DemoFigure::Inspect(engine::Inspector& in) {
    Vector3 p = transform().Position();
    in.Value("position", Vector2{p.x, p.y});
    in.Value("animation", Animation());
    in.Value("facing", m_facingLeft ? "left" : "right");
    in.Value("yaw", m_facingLeft ? 0.0f : 180.0f);
    in.Value("grounded", Grounded());
    in.Operation("Jump", [this] { Jump(); });
    in.Operation("Fire", [this] { Fire(); });
}

// --- DemoPanel ------------------------------------------------------------------------------------

void DemoPanel::Start() {
    engine::AdService& ads = engine().Ads();
    // The ad service belongs to the engine, not to this scene, so it may already be running when
    // the panel starts.
    if (!ads.Initialized()) ads.Initialize("street-level-demo");
    m_banner = ads.CreateBanner("demo-banner", {});
    m_banner.LoadAd({});
    // Rewards are counted in their own callback, apart from closing, so a video closed without a
    // reward adds nothing. Closing asks for the next video at once, so that the button has one to
    // show again.
    m_video = ads.CreateRewardedVideo("demo-video",
                                      {.onUserEarnedReward = [this](const engine::AdReward&) { ++m_rewards; },
                                       .onClosed = [this] { m_video.LoadAd({}); }});
    m_video.LoadAd({});
}

void DemoPanel::ShowVideo() {
    // A press before loading has finished only prints a message; it is not remembered and must be
    // repeated.
    if (m_video.IsLoaded()) {
        ++m_videoShows;
        m_video.Show();
    } else {
        Print("Demo: the video is still loading");
    }
}

void DemoPanel::Update() {
    if (m_stick && m_knob) {
        // The offset is applied from the centre of the stick area, where the knob is anchored, so
        // {0, 0} is its resting place.
        Vector2 k = m_stick->KnobOffset();
        if (auto* rect = m_knob->gameObject().GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition(k);
    }
    if (!m_readout) return;
    char line[96];
    if (m_figure) {
        Vector3 p = m_figure->transform().Position();
        std::string_view anim = m_figure->Animation();
        // The animation name is a string_view, which need not end in a zero byte, so its length is
        // passed along with it. A line too long for the buffer is cut, not overrun.
        std::snprintf(line, sizeof line, "x %.2f   %.*s   facing %s   rewards %d", p.x,
                      static_cast<int>(anim.size()), anim.data(), m_figure->FacingLeft() ? "left" : "right",
                      m_rewards);
    } else {
        std::snprintf(line, sizeof line, "no agent   rewards %d", m_rewards);
    }
    // m_line keeps the text last shown, so SetText is called only when the printed line differs.
    // Moving from x 1.231 to 1.233 prints 1.23 both times and leaves the text alone.
    if (std::string_view(line) != std::string_view(m_line.data())) {
        std::snprintf(m_line.data(), m_line.size(), "%s", line);
        m_readout->SetText(m_line.data());
    }
}

void DemoPanel::Inspect(engine::Inspector& in) {
    in.Value("videoLoaded", m_video.IsLoaded());
    in.Field("videoShows", m_videoShows);
    in.Field("rewards", m_rewards);
    in.Operation("Video", [this] { ShowVideo(); });
}

}  // namespace game
