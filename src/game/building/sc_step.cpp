/*
 * Publishes a staircase end's direction and its four path lists by name, together with the current
 * length of each list.
 */
#include "game/building/sc_step.h"

#include "engine/data/published.h"

namespace game {

void Sc_Step::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    in.Field("_Dir", _Dir);
    in.Field("posUP", posUP);
    in.Field("posUPEnemy", posUPEnemy);
    in.Field("posDown", posDown);
    in.Field("posDownEnemy", posDownEnemy);
    // A count of 1 to 3 shows a path too short to walk.
    in.Value("posUPCount", static_cast<int>(posUP.size()));
    in.Value("posUPEnemyCount", static_cast<int>(posUPEnemy.size()));
    in.Value("posDownCount", static_cast<int>(posDown.size()));
    in.Value("posDownEnemyCount", static_cast<int>(posDownEnemy.size()));
}

}  // namespace game
