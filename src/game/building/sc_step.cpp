#include "game/building/sc_step.h"

#include "engine/published.h"

namespace game {

void Sc_Step::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    in.Field("_Dir", _Dir);
    in.Field("posUPCount", static_cast<int>(posUP.size()));
    in.Field("posUPEnemyCount", static_cast<int>(posUPEnemy.size()));
    in.Field("posDownCount", static_cast<int>(posDown.size()));
    in.Field("posDownEnemyCount", static_cast<int>(posDownEnemy.size()));
}

}  // namespace game
