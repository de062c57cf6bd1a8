/*
 * Waits until the agent's floor equals the boss's endLevel, then places the boss offstage,
 * switches him on and starts his walk.
 */
#include "game/scenes/sandbox/boss_entrance.h"

#include <string>

#include "engine/data/published.h"
#include "game/enemies/sc_boss.h"
#include "game/player/sc_player.h"

namespace game {

namespace {
constexpr float kOffstageX = 11.0f;
}  // namespace

void BossEntrance::Update() {
    if (!makeBoss || !_Boss || !_player) return;
    auto* boss = _Boss->GetComponent<Sc_Boss>();
    if (!boss || _player->_Floor != boss->endLevel) return;
    // Cleared only once the checks above pass, so until then they are tried again on the next
    // Update.
    makeBoss = false;
    const bool agentLeft = _player->transform().Position().x <= 0;
    engine::Transform& t = _Boss->transform();
    // An agent at x = -3 puts the boss at 11 with _Dir "Left"; x = 0 counts as left.
    t.SetPosition({agentLeft ? kOffstageX : -kOffstageX, t.Position().y, 0});
    t.SetRotation(engine::Quaternion::Euler(0, -180, 0));
    boss->_Dir = agentLeft ? "Left" : "Right";
    _Boss->SetActive(true);
    boss->WalkStart(agentLeft ? "Right" : "Left");
    Print("Boss  " + boss->_Dir);
}

void BossEntrance::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    in.Ref("_Boss", _Boss);
    in.Ref("_player", _player);
    in.Field("makeBoss", makeBoss);
}

}  // namespace game
