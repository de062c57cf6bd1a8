#include "game/services/hit_feedback.h"

#include <charconv>

#include "engine/render/camera.h"
#include "engine/render/world_texts.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/skeleton/skeleton_animation.h"

namespace game::feedback {
namespace {

bool g_enabled = true;

constexpr float kHitFlashSeconds = 0.12f;
constexpr float kExplosionShake = 0.18f, kExplosionShakeSeconds = 0.6f;  // world units, seconds
constexpr float kDeathShake = 0.08f, kDeathShakeSeconds = 0.35f;
// A warm yellow: reads on the night sky and on every wall colour of the towers.
constexpr engine::Color kScoreColor{1.0f, 0.9f, 0.35f, 1.0f};
// The point scored is a character's feet: the text starts over his head, clear of his flash.
constexpr float kScoreRaise = 2.3f;

engine::Camera* MainCamera(engine::World& world) {
    return world.FindObjectOfType<engine::Camera>();
}

}  // namespace

bool Enabled() {
    return g_enabled;
}
void SetEnabled(bool on) {
    g_enabled = on;
}

void Hit(engine::SkeletonAnimation* skeleton) {
    if (g_enabled && skeleton) skeleton->Flash(kHitFlashSeconds);
}

void Explosion(engine::World& world) {
    if (!g_enabled) return;
    if (engine::Camera* camera = MainCamera(world)) camera->Shake(kExplosionShake, kExplosionShakeSeconds);
}

void AgentDeath(engine::World& world) {
    if (!g_enabled) return;
    if (engine::Camera* camera = MainCamera(world)) camera->Shake(kDeathShake, kDeathShakeSeconds);
}

void Score(engine::World& world, int points, engine::Vector3 at) {
    if (!g_enabled || points <= 0) return;
    engine::Camera* camera = MainCamera(world);
    if (!camera) return;
    engine::GameObject& holder = camera->gameObject();
    auto* texts = holder.GetComponent<engine::WorldTexts>();
    if (!texts) texts = &holder.AddComponent<engine::WorldTexts>();
    char buf[16] = "+";
    const auto r = std::to_chars(buf + 1, buf + sizeof buf - 1, points);
    *r.ptr = '\0';
    texts->Show(buf, {at.x, at.y + kScoreRaise, at.z}, kScoreColor);
}

}  // namespace game::feedback
