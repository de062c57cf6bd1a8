#include "game/enemies/sc_boss.h"

#include "engine/published.h"

namespace game {

// The walk in, the fight and the fall come with the boss's own behaviour; switched on and turned
// to the agent by the manager, he simply stands until then.
void Sc_Boss::WalkStart(std::string /*side*/) {}

void Sc_Boss::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    in.Field("_Dir", _Dir);
}

}  // namespace game
