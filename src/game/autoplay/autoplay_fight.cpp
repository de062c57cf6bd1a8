// The bot's reflexes: under or over the shots coming at the agent, and back at whoever shares his
// floor, gunmen and the boss alike.
#include <cmath>

#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "game/autoplay/autoplay.h"
#include "game/enemies/sc_boss.h"
#include "game/enemies/sc_bullet.h"
#include "game/enemies/sc_enemy.h"
#include "game/player/sc_player.h"
#include "game/rules/saved_keys.h"

namespace game::autoplay {

namespace {
// A shot is his when it flies at this band about his feet: his body's height, and a margin for the
// shots of gunmen on a staircase, who stand a little off the floor's height.
constexpr float kShotLow = -0.4f;
constexpr float kShotHigh = 2.1f;
// His body's half width and the bullet's.
constexpr float kInHim = 0.35f;
// Seconds before a shot arrives that he crouches or jumps.
constexpr float kDuckLead = 0.35f;
constexpr float kJumpLead = 0.25f;
// Someone at his height, as the gunmen judge it.
constexpr float kSameHeight = 0.5f;
constexpr float kFightRange = 16.0f;
constexpr double kShotEvery = 0.3;
// He stays down this long after a high shot should have passed.
constexpr double kPassed = 0.12;

enum class Answer { None, Duck, Jump };

// What a shot needs of him: a high one is ducked, a low one jumped.
Answer Needed(std::string_view state, bool boss) {
    if (state == "Sit") return Answer::Jump;
    if (state == (boss ? "Jump" : "Stand")) return Answer::Duck;
    return Answer::None;
}

// The first high and the first low shot coming at him, in seconds.
struct Incoming {
    float duck = 1e9f;
    float jump = 1e9f;
};

void Consider(const BulletFlight& shot, std::string_view state, bool boss, engine::Vector3 me,
              Incoming& first) {
    if (!shot.gameObject().ActiveInHierarchy()) return;
    const engine::Vector3 at = shot.transform().Position();
    if (at.y < me.y + kShotLow || at.y > me.y + kShotHigh) return;
    // A gunman at arm's length fires from a muzzle already past the agent's middle: that shot is
    // in him now, whichever way it flies.
    const bool inHim = std::fabs(at.x - me.x) < kInHim;
    const bool coming = shot._Dir ? at.x > me.x : at.x < me.x;
    if ((!coming && !inHim) || shot.sp <= 0) return;
    const float seconds = inHim ? 0.0f : std::fabs(at.x - me.x) / shot.sp;
    const Answer a = Needed(state, boss);
    if (a == Answer::Duck && seconds < first.duck) first.duck = seconds;
    if (a == Answer::Jump && seconds < first.jump) first.jump = seconds;
}
}  // namespace

bool Autoplay::FacingLeft() const {
    return m_player->goalRot == engine::Quaternion::Euler(0, Sc_Player::kFaceLeft, 0);
}

bool Autoplay::React() {
    // A cabin at rest at his floor is the way out of a fight that may not end: he boards it.
    return Dodge() || (!CabinWaiting() && Fight());
}

bool Autoplay::Dodge() {
    const Sc_Player& p = *m_player;
    const engine::Vector3 me = p.transform().Position();
    Incoming first;
    if (p.dieBoss) m_bossShots.clear();  // his bullets go with him
    for (const Sc_BulletEnemy* s : m_enemyShots) Consider(*s, s->_state, false, me, first);
    for (const Sc_BulletBoss* s : m_bossShots) Consider(*s, s->_state, true, me, first);
    m_lastDuck = first.duck;
    m_lastJump = first.jump;
    // In a cabin the stick would call it instead, and the jump is refused: he takes what comes.
    if (p.onElevator) return false;
    const double now = m_engine.Time().time();
    if (first.duck < kDuckLead && first.duck <= first.jump) {
        // Down until the shot has gone over him.
        m_crouchUntil = now + first.duck + kPassed;
        Stick(0, p.sit ? 0.0f : -1.0f);
        return true;
    }
    if (first.jump < kJumpLead && !p.jump) {
        // Over a shaft the jump is a leap the way the stick points; with the stick at rest it is
        // a jump on the spot there too.
        m_lastPressFrame = 0;
        Press("Jump");
        Stick(0, 0);
        return true;
    }
    if (p.jump) return true;  // in the air: nothing to steer
    return now < m_crouchUntil && p.sit;
}

bool Autoplay::Fight() {
    const Sc_Player& p = *m_player;
    const engine::Vector3 me = p.transform().Position();
    float nearest = kFightRange;
    float targetX = 0;
    bool boss = false;
    for (const Sc_Enemy* e : m_enemies) {
        // On a staircase a gunman cannot be hit: he is no target there.
        if (!e->gameObject().ActiveInHierarchy() || e->_Death || !e->firstLook || e->_Step) continue;
        const engine::Vector3 at = e->transform().Position();
        if (std::fabs(at.y - me.y) > kSameHeight || std::fabs(at.x - me.x) > nearest) continue;
        nearest = std::fabs(at.x - me.x);
        targetX = at.x;
    }
    // Once beaten the boss is removed from the scene: the agent's flag is asked first.
    if (m_boss && !p.dieBoss && m_boss->gameObject().ActiveInHierarchy() &&
        m_boss->_State != Sc_Boss::ItemState::Die) {
        const engine::Vector3 at = m_boss->transform().Position();
        if (std::fabs(at.y - me.y) <= kSameHeight && std::fabs(at.x - me.x) < nearest) {
            nearest = std::fabs(at.x - me.x);
            targetX = at.x;
            boss = true;
        }
    }
    if (nearest >= kFightRange) return false;
    if (p.onElevator) return false;  // riding on: the cabin is the way out of a fight
    if (boss && !m_usedInvisible && m_engine.Store().GetInt(keys::kInvisible) >= 1 && !p.Invisible) {
        m_usedInvisible = true;
        m_lastPressFrame = 0;
        Press("BtnInvisible");
        return true;
    }
    const bool wantLeft = targetX < me.x;
    if (FacingLeft() != wantLeft) {
        Stick(wantLeft ? -1.0f : 1.0f, 0);
        return true;
    }
    // Down and firing low. The boss ducks under high shots and stays down, so only low ones reach
    // him; a gunman aims low at a crouching agent, and those shots are jumped.
    if (!p.sit && !p.onPUp && !p.jump && !p.attack) {
        Stick(0, -1);
        return true;
    }
    const double now = m_engine.Time().time();
    if (now >= m_nextShot && !p.attack) {
        m_nextShot = now + kShotEvery;
        m_lastPressFrame = 0;
        Press("Fire");
    }
    return true;
}

}  // namespace game::autoplay
