#include "game/scenes/level_fixtures.h"

#include <string>

#include "engine/physics/collider2d.h"
#include "engine/prefab.h"
#include "engine/render/sprite_renderer.h"
#include "engine/world.h"
#include "game/building/sc_elevator.h"
#include "game/building/sc_floor.h"
#include "game/scenes/level_data.h"
#include "game/scenes/level_enemies.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

constexpr float kMoneyAboveSlab = 0.22f;

// The layout gives x and y; each prefab's own z says how far back its kind of fixture stands.
void PlaceAt(GameObject& o, float x, float y) {
    o.transform().SetPosition({x, y, o.transform().Position().z});
}

void SizeSprite(GameObject& o, Vector2 size) {
    if (auto* s = o.GetComponent<engine::SpriteRenderer>()) s->SetSize(size);
}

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
    if (GameObject* leaf = Child(*holder, "Frame/Leaf")) leaves.push_back(leaf);
}

void BuildLights(LevelBuild& b, GameObject& floor, const LevelFloor& f, float ceiling) {
    for (size_t i = 0; i < f.lights.size(); ++i) {
        GameObject* pair = b.Spawn("light_pair", &floor);
        if (!pair) return;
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
        floors.push_back(scFloor);
        for (size_t i = 0; i < f.slabs.size(); ++i) {
            const float from = f.slabs[i][0], to = f.slabs[i][1];
            GameObject* slab = b.Spawn("slab", floor);
            if (!slab) return;
            slab->SetName("Slab" + std::to_string(i));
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
        if (!f.interior) continue;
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
        SizeBox(*o, {wall.width, h}, {0, h / 2});
        SizeSprite(*o, {wall.width + 0.1f, h});
    }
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
    }
}

void PlaceStairEnd(LevelBuild& b, GameObject& stairs, const char* name, const LevelStairEnd& e) {
    GameObject* end = Child(stairs, name);
    if (!end) return void(b.reader.Fail(e.settings.path, std::string("the staircase prefab has no ") + name));
    PlaceAt(*end, e.zone.center.x, e.zone.center.y);
    SizeBox(*end, e.zone.size, {0, 0});
    b.Apply(*end, e.settings);
}

void BuildStairs(LevelBuild& b, const LevelData& d, const std::vector<Sc_Floor*>& floors) {
    for (const LevelStaircase& s : d.staircases) {
        // The flight runs between the two ends of the agent's walk on it.
        const Vector3 top = s.upper.path[1], bottom = s.upper.path[2];
        const float width = top.x > bottom.x ? top.x - bottom.x : bottom.x - top.x;
        GameObject* stairs = b.Spawn("staircase");
        if (!stairs) return;
        stairs->SetName("Stair" + s.side + std::to_string(s.floor));
        PlaceAt(*stairs, (top.x + bottom.x) / 2, bottom.y);
        // Children 0 and 1 are the upper and lower end; the flight's picture comes after them.
        PlaceStairEnd(b, *stairs, "Upper", s.upper);
        PlaceStairEnd(b, *stairs, "Lower", s.lower);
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
    if (!el || !b.Apply(*root, e.settings)) return;
    GameObject* shaft = Child(*root, "Shaft");
    GameObject* cable = Child(*root, "Cable");
    GameObject* cabin = Child(*root, "Cabin");
    if (!shaft || !cable || !cabin)
        return void(b.reader.Fail(e.settings.path, "the elevator prefab lacks a part"));

    // Child order is part of the contract: the agent is handed to child 2, the cabin.
    const float lowest = e.posStart - static_cast<float>(e.max_Floor) * e.bet_Floor;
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
        if (y > e.posStart + 0.01f || y < lowest - 0.01f) continue;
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

engine::GameObject* LevelBuild::Spawn(std::string_view prefab, GameObject* parent) {
    if (!Ok()) return nullptr;
    std::string error;
    std::shared_ptr<const engine::Prefab> p = m_prefabs.Get(prefab, error);
    if (!p) {
        m_error = error;
        return nullptr;
    }
    GameObject& root = world.CreateObject(p->Name(), parent);
    engine::DataReader own(p->Source());
    if (!p->BuildInto(world, root, own, refs)) {
        m_error = own.Error();
        return nullptr;
    }
    return &root;
}

bool LevelBuild::Apply(GameObject& object, const ComponentSettings& settings) {
    return Ok() && engine::ReadComponentBlocks(object, settings.blocks, settings.path, reader, refs, &object);
}

bool LevelBuild::Finish() {
    return Ok() && refs.Resolve(world, reader);
}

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
