#include "game/scenes/level_fixtures.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"
#include "game/building/sc_door.h"
#include "game/building/sc_elevator.h"
#include "game/building/sc_floor.h"
#include "game/building/sc_step.h"
#include "game/scenes/level_builder.h"
#include "game/scenes/level_data.h"
#include "game/scenes/level_enemies.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

constexpr float kMoneyAboveSlab = 0.22f;
constexpr double kDoorStepIn = 0.25;

// The layout gives x and y; each prefab's own z says how far back its kind of fixture stands.
void PlaceAt(GameObject& o, float x, float y) {
    // The position is in world units for children too, so callers pass the floor's real height and
    // not an offset from the parent.
    o.transform().SetPosition({x, y, o.transform().Position().z});
}

// Does nothing on an object without a sprite renderer, so callers need not know whether a prefab
// is drawn.
void SizeSprite(GameObject& o, Vector2 size) {
    if (auto* s = o.GetComponent<engine::SpriteRenderer>()) s->SetSize(size);
}

// The offset moves the box relative to the object's origin: half the height downward puts the top
// face at the origin, half upward puts the bottom face there.
void SizeBox(GameObject& o, Vector2 size, Vector2 offset) {
    if (auto* b = o.GetComponent<engine::BoxCollider2D>()) {
        b->SetSize(size);
        b->SetOffset(offset);
    }
}

// A tower's own look: the same prefab with the picture its theme names.
void Restyle(GameObject& o, const std::string& sprite) {
    if (auto* s = o.GetComponent<engine::SpriteRenderer>(); s && !sprite.empty()) s->SetSprite(sprite);
}

// Null when nothing lies at the path, which may go down several levels, as "Frame/Leaf" does.
GameObject* Child(GameObject& o, std::string_view path) {
    engine::Transform* t = o.transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

void BuildBackdrop(LevelBuild& b, const LevelData& d) {
    const float top = d.FloorHeight(0);
    const float bottom = d.FloorHeight(d.endFloor);
    if (GameObject* sky = b.Spawn("sky")) {
        PlaceAt(*sky, 0, top + 7);
        Restyle(*sky, d.theme.sky);
    }
    // The neighbours' towers reach from the street to just above our roof.
    if (GameObject* skyline = b.Spawn("skyline")) {
        PlaceAt(*skyline, 0, bottom - 1);
        SizeSprite(*skyline, {44, top - bottom + 6});
        Restyle(*skyline, d.theme.skyline);
    }
    if (GameObject* street = b.Spawn("street")) {
        PlaceAt(*street, 0, bottom);
        // The box hangs below the street's height, so its top face is the ground: a thickness of
        // 0.4 gives an offset of -0.2 and a box from -0.4 to 0.
        SizeBox(*street, {44, d.slabThickness}, {0, -d.slabThickness / 2});
    }
}

void BuildEnemyDoor(LevelBuild& b, GameObject& floor, float x, float y, const char* side, size_t i,
                    std::vector<GameObject*>& leaves) {
    // The leaf's parent's parent is the holder, so switching a holder off withdraws just that door.
    GameObject* holder = b.Spawn("enemy_door", &floor);
    if (!holder) return;
    holder->SetName(std::string("EnemyDoor") + side + std::to_string(i));
    PlaceAt(*holder, x, y);
    // The list is the floor's DoorLeft or DoorRight. It takes the leaf, not the holder, and a
    // holder without a leaf adds nothing.
    if (GameObject* leaf = Child(*holder, "Frame/Leaf")) leaves.push_back(leaf);
}

void BuildLights(LevelBuild& b, GameObject& floor, const LevelFloor& f, float ceiling) {
    for (size_t i = 0; i < f.lights.size(); ++i) {
        GameObject* pair = b.Spawn("light_pair", &floor);
        if (!pair) return;
        // BuildLevelDynamite finds the pair by this name, so the index must stay the position in
        // the floor's lights list.
        pair->SetName("Lights" + std::to_string(i));
        PlaceAt(*pair, f.lights[i], ceiling);
    }
}

void BuildFloors(LevelBuild& b, const LevelData& d, std::vector<Sc_Floor*>& floors) {
    const float thick = d.slabThickness;
    for (const LevelFloor& f : d.floors) {
        const float y = d.FloorHeight(f.floor);
        GameObject* floor = b.Spawn("floor");
        if (!floor) return;
        floor->SetName("Floor" + std::to_string(f.floor));
        PlaceAt(*floor, 0, y);
        auto* scFloor = floor->GetComponent<Sc_Floor>();
        if (!scFloor) return void(b.reader.Fail("floors", "the floor prefab has no Sc_Floor"));
        scFloor->_Floor = f.floor;
        // Listed in layout order; later steps match on _Floor and not on the position in this
        // list.
        floors.push_back(scFloor);
        for (size_t i = 0; i < f.slabs.size(); ++i) {
            const float from = f.slabs[i][0], to = f.slabs[i][1];
            GameObject* slab = b.Spawn("slab", floor);
            if (!slab) return;
            slab->SetName("Slab" + std::to_string(i));
            // A stretch from -8 to -2 gives a slab centred on -5 and 6 wide. Its box hangs below
            // y, so the walking surface lies exactly at the floor's height.
            PlaceAt(*slab, (from + to) / 2, y);
            SizeSprite(*slab, {to - from, thick});
            SizeBox(*slab, {to - from, thick}, {0, -thick / 2});
        }
        for (size_t i = 0; i < f.money.size(); ++i) {
            GameObject* coin = b.Spawn("money", floor);
            if (!coin) return;
            coin->SetName("Money" + std::to_string(i));
            // Lying on the slab, at the height of his feet, so walking over it picks it up.
            PlaceAt(*coin, f.money[i], y + kMoneyAboveSlab);
        }
        // Everything after this needs a ceiling or a back wall, so lights and enemy doors listed
        // for such a floor are not built.
        if (!f.interior) continue;
        // Floor numbers grow downward, so the floor above is f.floor - 1 and the ceiling is the
        // underside of its slab. With floors at 0 and -3 and slabs 0.4 thick, floor 1 has its
        // ceiling at -0.4 and a back wall 2.6 high.
        const float ceiling = d.FloorHeight(f.floor - 1) - thick;
        if (GameObject* wall = b.Spawn("back_wall", floor)) {
            PlaceAt(*wall, (d.left + d.right) / 2, y);
            SizeSprite(*wall, {d.right - d.left, ceiling - y});
            Restyle(*wall, d.theme.Interior(f.floor));
        }
        BuildLights(b, *floor, f, ceiling);
        for (size_t i = 0; i < f.enemyDoorsLeft.size(); ++i)
            BuildEnemyDoor(b, *floor, f.enemyDoorsLeft[i], y, "Left", i, scFloor->DoorLeft);
        for (size_t i = 0; i < f.enemyDoorsRight.size(); ++i)
            BuildEnemyDoor(b, *floor, f.enemyDoorsRight[i], y, "Right", i, scFloor->DoorRight);
    }
}

void BuildWalls(LevelBuild& b, const LevelData& d) {
    for (const LevelWall& wall : d.walls) {
        GameObject* o = b.Spawn(wall.prefab);
        if (!o) return;
        const float h = wall.top - wall.bottom;
        o->SetName(wall.name);
        PlaceAt(*o, wall.x, wall.bottom);
        // The wall stands on its bottom end, so the box is raised by half its height: from -10 to
        // 2 the height is 12 and the offset 6.
        SizeBox(*o, {wall.width, h}, {0, h / 2});
        // The picture is a little wider than the box that stops things.
        SizeSprite(*o, {wall.width + 0.1f, h});
    }
}

bool IsSide(const std::string& dir) {
    return dir == "Left" || dir == "Right";
}

void BuildEntryDoors(LevelBuild& b, const LevelData& d) {
    for (size_t i = 0; i < d.entryDoors.size(); ++i) {
        const LevelEntryDoor& e = d.entryDoors[i];
        // The zone is on the door's own object: the agent's probe finds the Sc_Door through it.
        GameObject* door = b.Spawn("entry_door");
        if (!door) return;
        door->SetName("EntryDoor" + std::to_string(i));
        PlaceAt(*door, e.x, d.FloorHeight(e.floor));
        if (!b.Apply(*door, e.settings)) return;
        auto* scDoor = door->GetComponent<Sc_Door>();
        if (!scDoor) return void(b.reader.Fail(e.settings.path, "the entry_door prefab has no Sc_Door"));
        if (!IsSide(scDoor->_Dir))
            return void(b.reader.Fail(e.settings.path + ".Sc_Door._Dir", "expected \"Left\" or \"Right\""));
        // He walks in from the doorway to a quarter unit on the door's own side, and back out.
        const float y = d.WrittenHeight(e.floor), z = d.agent.position.z;
        const double in = scDoor->_Dir == "Left" ? -kDoorStepIn : kDoorStepIn;
        scDoor->posLeft = {e.x, y, z};
        scDoor->posOn = {ToMillimetre(e.x + in), y, z};
    }
}

/// One end of a staircase with its settings, faced the way its walk goes; null once anything failed.
Sc_Step* StairEnd(LevelBuild& b, const LevelData& d, GameObject& stairs, const char* name,
                  const LevelStairEnd& e, int walkEnds, bool upper) {
    GameObject* end = Child(stairs, name);
    if (!end)
        return b.reader.Fail(e.settings.path, std::string("the staircase prefab has no ") + name), nullptr;
    auto* step = end->GetComponent<Sc_Step>();
    if (!step) return b.reader.Fail(e.settings.path, "the staircase prefab's ends have no Sc_Step"), nullptr;
    if (!b.Apply(*end, e.settings)) return nullptr;
    const std::string at = e.settings.path + ".Sc_Step.";
    // The walkers use entries 0 to 3.
    using Walk = std::pair<const char*, const std::vector<Vector3>*>;
    const std::array<Walk, 2> walks =
        upper ? std::array<Walk, 2>{{{"posUP", &step->posUP}, {"posUPEnemy", &step->posUPEnemy}}}
              : std::array<Walk, 2>{{{"posDown", &step->posDown}, {"posDownEnemy", &step->posDownEnemy}}};
    for (const auto& [key, points] : walks)
        if (points->size() < 4) return b.reader.Fail(at + key, "expected at least four points"), nullptr;
    const std::vector<Vector3>& walk = upper ? step->posUP : step->posDown;
    // The walker's last waypoint is where he stands again: on the other end's floor.
    if (std::fabs(walk[3].y - d.FloorHeight(walkEnds)) >= 1e-3f)
        return b.reader.Fail(at + (upper ? "posUP[3]" : "posDown[3]"),
                             upper ? "must stand on the floor below" : "must stand on the floor above"),
               nullptr;
    // Starting the walk turns him away from the end's own side: "Right" faces left.
    step->_Dir = walk[3].x < walk[1].x ? "Right" : "Left";
    return step;
}

void PlaceStairEnd(GameObject& stairs, const char* name, const LevelStairEnd& e) {
    GameObject* end = Child(stairs, name);
    PlaceAt(*end, e.zone.center.x, e.zone.center.y);
    SizeBox(*end, e.zone.size, {0, 0});
}

void BuildStairs(LevelBuild& b, const LevelData& d, const std::vector<Sc_Floor*>& floors) {
    for (const LevelStaircase& s : d.staircases) {
        GameObject* stairs = b.Spawn("staircase");
        if (!stairs) return;
        stairs->SetName("Stair" + s.side + std::to_string(s.floor));
        // Children 0 and 1 are the upper and lower end; the flight's picture comes after them.
        const Sc_Step* upper = StairEnd(b, d, *stairs, "Upper", s.upper, s.floor + 1, true);
        if (!upper || !StairEnd(b, d, *stairs, "Lower", s.lower, s.floor, false)) return;
        // The flight runs between the two ends of the agent's walk on it.
        const Vector3 top = upper->posUP[1], bottom = upper->posUP[2];
        const float width = top.x > bottom.x ? top.x - bottom.x : bottom.x - top.x;
        PlaceAt(*stairs, (top.x + bottom.x) / 2, bottom.y);
        PlaceStairEnd(*stairs, "Upper", s.upper);
        PlaceStairEnd(*stairs, "Lower", s.lower);
        if (GameObject* flight = Child(*stairs, "Flight")) {
            SizeSprite(*flight, {width + 0.3f, top.y - bottom.y});
            // The art climbs to the right; a flight climbing left is its mirror image.
            if (top.x < bottom.x) flight->transform().SetEulerAngles({0, 180, 0});
        }
        for (Sc_Floor* f : floors)
            if (f->_Floor == s.floor) (s.side == "Left" ? f->stepLeft : f->stepRight) = stairs;
    }
}

void BuildElevator(LevelBuild& b, const LevelData& d, const LevelElevator& e, LevelFixtures& out) {
    GameObject* root = b.Spawn("elevator");
    if (!root) return;
    root->SetName(e.name);
    PlaceAt(*root, e.x, 0);
    auto* el = root->GetComponent<Sc_Elevator>();
    if (!el) return void(b.reader.Fail(e.settings.path, "the elevator prefab has no Sc_Elevator"));
    if (!b.Apply(*root, e.settings)) return;
    const std::string at = e.settings.path + ".Sc_Elevator";
    if (el->state != "Idle" && el->state != "Start")
        return void(b.reader.Fail(at + ".state", "expected \"Idle\" or \"Start\""));
    if (el->_Dir != "Up" && el->_Dir != "Down")
        return void(b.reader.Fail(at + "._Dir", "expected \"Up\" or \"Down\""));
    // Its stops are the storeys of the tower.
    el->bet_Floor = d.betFloor;
    GameObject* shaft = Child(*root, "Shaft");
    GameObject* cable = Child(*root, "Cable");
    GameObject* cabin = Child(*root, "Cabin");
    if (!shaft || !cable || !cabin)
        return void(b.reader.Fail(e.settings.path, "the elevator prefab lacks a part"));

    // Child order is part of the contract: the agent is handed to child 2, the cabin.
    const float lowest = el->posStart - static_cast<float>(el->max_Floor) * el->bet_Floor;
    const float shaftBottom = lowest - d.slabThickness;
    PlaceAt(*shaft, e.x, shaftBottom);
    SizeSprite(*shaft, {e.cabinSize.x + 0.16f, e.shaftTop - shaftBottom});
    PlaceAt(*cable, e.x, e.shaftTop);
    const float hanging = e.shaftTop - (e.cabinY + e.cabinSize.y);
    cable->transform().SetLocalScale({1, hanging > 0 ? hanging : 0, 1});

    PlaceAt(*cabin, e.x, e.cabinY);
    SizeSprite(*cabin, e.cabinSize);
    const Vector2 deck{e.cabinSize.x + 0.06f, 0.2f};
    if (GameObject* floor = Child(*cabin, "CabinFloor")) {
        PlaceAt(*floor, e.x, e.cabinY);
        SizeBox(*floor, deck, {0, -deck.y / 2});
    }
    if (GameObject* roof = Child(*cabin, "CabinTop")) {
        PlaceAt(*roof, e.x, e.cabinY + e.cabinSize.y);
        SizeBox(*roof, deck, {0, -deck.y / 2});
    }
    if (GameObject* key = Child(*cabin, "Key")) PlaceAt(*key, e.x, e.cabinY + e.cabinSize.y - 0.32f);
    if (e.key2) {
        GameObject* key2 = b.Spawn("elevator_key", root);
        if (!key2) return;
        PlaceAt(*key2, e.x, e.shaftTop - 0.3f);
        el->Key2 = &key2->transform();
    }
    // An elevator jump carries the agent over the open shaft, wherever his head meets it.
    for (int k = 0; k <= d.endFloor; ++k) {
        const float y = d.FloorHeight(k);
        if (y > el->posStart + 0.01f || y < lowest - 0.01f) continue;
        GameObject* zone = b.Spawn("jump_zone", root);
        if (!zone) return;
        zone->SetName("JumpZone" + std::to_string(k));
        PlaceAt(*zone, e.x, y + 1.6f);
        SizeBox(*zone, {e.cabinSize.x + 1.0f, 0.8f}, {0, 0});
    }
    out.elevators.push_back(el);
}

void BuildCar(LevelBuild& b, const LevelData& d) {
    if (GameObject* car = b.Spawn("car")) PlaceAt(*car, d.carX, d.FloorHeight(d.endFloor));
}

void BuildUpGround(LevelBuild& b, const LevelData& d) {
    // The hatch that closes the roof over the start elevator once the agent is below it.
    GameObject* hatch = b.Spawn("up_ground");
    if (!hatch) return;
    PlaceAt(*hatch, d.upGround.center.x, d.upGround.center.y);
    SizeSprite(*hatch, d.upGround.size);
    SizeBox(*hatch, d.upGround.size, {0, 0});
}

}  // namespace

bool BuildLevelFixtures(LevelBuild& b, const LevelData& level, LevelFixtures& out) {
    std::vector<Sc_Floor*> floors;
    BuildBackdrop(b, level);
    BuildFloors(b, level, floors);
    BuildWalls(b, level);
    BuildEntryDoors(b, level);
    BuildStairs(b, level, floors);
    for (const LevelElevator& e : level.elevators) BuildElevator(b, level, e, out);
    out.enemyManager = BuildLevelEnemies(b, level, floors);
    out.dynamiteManager = BuildLevelDynamite(b, level, floors);
    BuildCar(b, level);
    BuildUpGround(b, level);
    return b.Ok();
}

}  // namespace game
