/*
 * Reports what is wrong with the part of a tower that fights: the gunmen's manager and pools, the
 * boss and the dynamite. CheckCast runs the three groups in turn; they read the level data, and
 * the built scene where there is one, and hand each problem to the fail callback. A fault in one
 * group does not stop the next, so one run can report several.
 */
#include "game/scenes/level_checker_cast.h"

#include "engine/data/data_file.h"
#include "game/enemies/sc_enemy_manager.h"
#include "game/scenes/level_checker_scene.h"
#include "game/scenes/level_checker_tables.h"
#include "game/scenes/level_data.h"

namespace game {

namespace {

// Eight gunmen may be out at once; a pool that runs out hands out a member who is still fighting.
constexpr int kCast = 8;

void EnemyManager(const CastCheck& c) {
    const LevelData& d = c.d;
    if (!d.enemies.present) {
        c.fail("enemies", "missing: every level of the game sends gunmen out of its doors", "enemy manager");
        return;
    }
    // Skipped when the level did not build or its scene has no manager. A scene without a boss
    // fails here even if _Boss is null, on top of the line Boss gives.
    if (c.built && c.built->enemies && (!c.built->boss || c.built->enemies->_Boss != c.built->boss))
        c.fail(d.enemies.settings.path + ".Sc_EnemyManager._Boss",
               "must be \"/Boss\": the manager brings the boss in on floor " +
                   std::to_string(level_tables::BossFloor(c.level)),
               "enemy manager");
    const int members = d.enemies.pool1.size + d.enemies.pool2.size;
    // The pools count together and need at least one member beyond kCast: 4 and 4 fail, 5 and 4
    // pass.
    if (members <= kCast)
        c.fail("enemies",
               std::to_string(members) +
                   " pool members in all; eight may be out at once, so the pools need more",
               "enemy pools");
}

void Boss(const CastCheck& c) {
    const LevelData& d = c.d;
    const int floor = level_tables::BossFloor(c.level);
    if (!d.boss.present) {
        c.fail(
            "boss",
            "missing: the way down opens only once the boss of floor " + std::to_string(floor) + " is dead",
            "boss");
        return;
    }
    if (d.boss.floor != floor)
        c.fail("boss.floor",
               "is " + std::to_string(d.boss.floor) + ", but the manager brings him in on floor " +
                   std::to_string(floor) + ", which his endLevel must name",
               "boss");
}

void Dynamite(const CastCheck& c) {
    const LevelData& d = c.d;
    bool any = false;
    for (size_t i = 0; i < d.floors.size(); ++i) {
        const LevelFloor& f = d.floors[i];
        for (size_t n = 0; n < f.dynamite.size(); ++n) {
            // Set before the checks, so a misplaced charge is not also reported as a level without
            // dynamite.
            any = true;
            const LevelCharge& charge = f.dynamite[n];
            const std::string at = engine::DataReader::Item(c.floorPath(f.floor) + ".dynamite", n);
            // Floor 0 is the roof and endFloor the street, which leaves floors 1 to endFloor - 1.
            // A charge elsewhere gets this one line and skips the checks below.
            if (f.floor == 0 || f.floor >= d.endFloor || !f.interior) {
                c.fail(at, "a charge lies on an indoor floor between the roof and the street", "dynamite");
                continue;
            }
            if (charge.lightPair < 0)
                c.fail(at + ".lightPair", "missing: the blast brings down the light pair it names",
                       "dynamite");
            // Both bounds are strict: a charge exactly at left or right fails before solid is
            // asked.
            if (!(d.left < charge.x && charge.x < d.right) || !c.solid(f.floor, charge.x, 0.2f))
                c.fail(at + ".x", "the charge must lie on solid floor inside the walls", "dynamite");
        }
    }
    if (!any) c.fail("floors", "no dynamite: every level of the game has a charge on one floor", "dynamite");
}

}  // namespace

void CheckCast(const CastCheck& c) {
    EnemyManager(c);
    Boss(c);
    Dynamite(c);
}

}  // namespace game
