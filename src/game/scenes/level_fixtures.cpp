#include "game/scenes/level_fixtures.h"

#include <string>

#include "engine/physics/collider2d.h"
#include "engine/physics/layers.h"
#include "engine/render/sprite_renderer.h"
#include "engine/world.h"
#include "game/building/sc_door.h"
#include "game/building/sc_elevator.h"
#include "game/building/sc_floor.h"
#include "game/building/sc_step.h"
#include "game/scenes/level_data.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Depth of each kind of fixture: larger z is farther back. The agent walks at -4, is at 1 on a
// staircase, at 2 inside an entry door; an enemy waits behind his door at 3.
namespace z {
constexpr float kSky = 30, kSkyline = 28, kBackWall = 10, kLightCone = 9, kShaft = 8, kCable = 7, kCabin = 6;
constexpr float kEnemyOpening = 4, kEntryOpening = 3.5f, kEnemyLeaf = 2.5f, kEntryLeaf = 1.5f;
constexpr float kStairs = 1.2f, kSlab = 0.5f, kLamp = 0.4f, kCar = -3, kOuterWall = -6;
}  // namespace z

// Sizes of the drawn parts, in world units; the colliders are fitted to the same numbers.
constexpr Vector2 kEnemyDoor{1.0f, 2.05f};
constexpr Vector2 kEntryDoor{1.0f, 2.05f};
constexpr Vector2 kEntryFrame{1.36f, 2.2f};
constexpr Vector2 kSign{0.7f, 0.27f};
constexpr Vector2 kEntryZone{0.6f, 0.5f};
constexpr Vector2 kLamp{0.5f, 0.42f};
constexpr Vector2 kLampBox{0.36f, 0.3f};
constexpr Vector2 kCone{1.5f, 2.1f};
constexpr float kLampApart = 0.55f;  // half the distance between the two lamps of a pair
constexpr Vector2 kCar{3.6f, 1.35f};
constexpr float kCabinFloor = 0.2f;
constexpr float kShaftMargin = 0.16f;

GameObject& Place(engine::World& w, const std::string& name, Vector3 at, GameObject* parent = nullptr) {
    GameObject& o = w.CreateObject(name, parent);
    o.transform().SetPosition(at);
    return o;
}

engine::SpriteRenderer& Sprite(GameObject& o, const char* sprite, Vector2 size,
                               Vector2 pivot = {0.5f, 0.5f}) {
    auto& s = o.AddComponent<engine::SpriteRenderer>(sprite, size);
    s.SetPivot(pivot);
    return s;
}

void Collider(GameObject& o, int layer, Vector2 size, Vector2 offset, bool trigger,
              const char* tag = nullptr) {
    o.SetLayer(layer);
    if (tag) o.SetTag(tag);
    o.AddComponent<engine::BoxCollider2D>(size, offset, trigger);
}

void BuildBackdrop(engine::World& w, const LevelData& d) {
    const float top = d.FloorHeight(0);
    const float bottom = d.FloorHeight(d.endFloor);
    Sprite(Place(w, "Sky", {0, top + 7, z::kSky}), "building/sky.svg", {44, 16}, {0.5f, 1});
    // The neighbours' towers reach from the street to just above our roof.
    Sprite(Place(w, "Skyline", {0, bottom - 1, z::kSkyline}), "building/skyline.svg", {44, top - bottom + 6},
           {0.5f, 0});
    GameObject& street = Place(w, "Street", {0, bottom, z::kSlab});
    Sprite(street, "building/street.svg", {44, 4}, {0.5f, 1});
    Collider(street, engine::Layer::Ground, {44, d.slabThickness}, {0, -d.slabThickness / 2}, false);
}

void BuildEnemyDoor(engine::World& w, GameObject& floor, float x, float y, const char* side, size_t i,
                    std::vector<GameObject*>& leaves) {
    // The door's parent's parent is the holder, so switching a holder off withdraws just that door.
    GameObject& holder =
        Place(w, std::string("EnemyDoor") + side + std::to_string(i), {x, y, z::kEnemyLeaf}, &floor);
    Sprite(Place(w, "Opening", {x, y, z::kEnemyOpening}, &holder), "building/doorway.svg", kEntryFrame,
           {0.5f, 0});
    GameObject& frame = Place(w, "Frame", {x, y, z::kEnemyLeaf}, &holder);
    GameObject& leaf = w.CreateObject("Leaf", &frame);
    Sprite(leaf, "building/door_enemy.svg", kEnemyDoor, {0.5f, 0});
    leaves.push_back(&leaf);
}

void BuildFloors(engine::World& w, const LevelData& d, LevelFixtures& out) {
    const float thick = d.slabThickness;
    for (const LevelFloor& f : d.floors) {
        const float y = d.FloorHeight(f.floor);
        GameObject& floor = Place(w, "Floor" + std::to_string(f.floor), {0, y, 0});
        auto& scFloor = floor.AddComponent<Sc_Floor>();
        scFloor._Floor = f.floor;
        out.floors.push_back(&scFloor);
        for (size_t i = 0; i < f.slabs.size(); ++i) {
            const float from = f.slabs[i][0], to = f.slabs[i][1];
            GameObject& slab = Place(w, "Slab" + std::to_string(i), {(from + to) / 2, y, z::kSlab}, &floor);
            Sprite(slab, "building/slab.svg", {to - from, thick}, {0.5f, 1});
            Collider(slab, engine::Layer::Ground, {to - from, thick}, {0, -thick / 2}, false);
        }
        if (!f.interior) continue;
        const float ceiling = d.FloorHeight(f.floor - 1) - thick;
        Sprite(Place(w, "BackWall", {(d.left + d.right) / 2, y, z::kBackWall}, &floor),
               "building/wall_interior.svg", {d.right - d.left, ceiling - y}, {0.5f, 0});
        for (size_t i = 0; i < f.lights.size(); ++i) {
            GameObject& pair =
                Place(w, "Lights" + std::to_string(i), {f.lights[i], ceiling, z::kLamp}, &floor);
            for (int s = 0; s < 2; ++s) {
                const float x = f.lights[i] + (s == 0 ? -kLampApart : kLampApart);
                GameObject& lamp = Place(w, s == 0 ? "LightL" : "LightR", {x, ceiling, z::kLamp}, &pair);
                Sprite(lamp, "building/ceiling_light.svg", kLamp, {0.5f, 1});
                Collider(lamp, engine::Layer::Light, kLampBox, {0, -kLampBox.y / 2}, true,
                         s == 0 ? "LightL" : "LightR");
                Sprite(Place(w, "Cone", {x, ceiling - kLamp.y + 0.05f, z::kLightCone}, &lamp),
                       "building/light_cone.svg", kCone, {0.5f, 1});
            }
        }
        for (size_t i = 0; i < f.enemyDoorsLeft.size(); ++i)
            BuildEnemyDoor(w, floor, f.enemyDoorsLeft[i], y, "Left", i, scFloor.DoorLeft);
        for (size_t i = 0; i < f.enemyDoorsRight.size(); ++i)
            BuildEnemyDoor(w, floor, f.enemyDoorsRight[i], y, "Right", i, scFloor.DoorRight);
    }
}

void BuildWalls(engine::World& w, const LevelData& d) {
    for (const LevelWall& wall : d.walls) {
        const float h = wall.top - wall.bottom;
        GameObject& o = Place(w, wall.name, {wall.x, wall.bottom, z::kOuterWall});
        o.SetLayer(wall.layer);
        if (!wall.tag.empty()) o.SetTag(wall.tag);
        o.AddComponent<engine::BoxCollider2D>(Vector2{wall.width, h}, Vector2{0, h / 2});
        if (!wall.sprite.empty()) Sprite(o, wall.sprite.c_str(), {wall.width + 0.1f, h}, {0.5f, 0});
    }
}

void BuildEntryDoors(engine::World& w, const LevelData& d, LevelFixtures& out) {
    for (size_t i = 0; i < d.entryDoors.size(); ++i) {
        const LevelEntryDoor& e = d.entryDoors[i];
        const float y = d.FloorHeight(e.floor);
        // The zone is on the door's own object: the agent's probe finds the Sc_Door through it.
        GameObject& root = Place(w, "EntryDoor" + std::to_string(i), {e.x, y, z::kEntryLeaf});
        Collider(root, engine::Layer::EntryDoor, kEntryZone, {0, kEntryZone.y / 2}, true);
        auto& door = root.AddComponent<Sc_Door>();
        door._Dir = e.dir;
        door.posXdoor = e.posXdoor;
        door.posOn = e.posOn;
        door.posLeft = e.posLeft;
        Sprite(Place(w, "Doorway", {e.x, y, z::kEntryOpening}, &root), "building/doorway.svg", kEntryFrame,
               {0.5f, 0});
        GameObject& leaf = w.CreateObject("Leaf", &root);
        door.door = &leaf;
        door.doors[0] = &Sprite(leaf, "building/door_entry.svg", kEntryDoor, {0.5f, 0});
        GameObject& sign = Place(w, "Sign", {e.x, y + kEntryFrame.y + 0.02f, z::kEntryLeaf - 0.1f}, &root);
        door.doors[1] = &Sprite(sign, "building/door_sign.svg", kSign, {0.5f, 0});
        door.sprDoors = {"building/door_entry_visited.svg", "building/door_sign_off.svg"};
        GameObject& flash = Place(w, "Flash", {e.x, y + 1.1f, z::kEntryLeaf - 0.2f}, &root);
        Sprite(flash, "building/visit_flash.svg", {1.6f, 1.6f});
        flash.SetActive(false);
        door._anim = &flash;
        out.entryDoors.push_back(&door);
    }
}

void StairEnd(engine::World& w, GameObject& parent, const char* name, const LevelStairEnd& e, int layer,
              bool upper) {
    GameObject& o = Place(w, name, {e.zone.center.x, e.zone.center.y, z::kStairs}, &parent);
    Collider(o, layer, e.zone.size, {0, 0}, true);
    auto& step = o.AddComponent<Sc_Step>();
    step._Dir = e.dir;
    (upper ? step.posUP : step.posDown) = e.path;
    (upper ? step.posUPEnemy : step.posDownEnemy) = e.enemyPath;
}

void BuildStairs(engine::World& w, const LevelData& d, LevelFixtures& out) {
    for (const LevelStaircase& s : d.staircases) {
        // The flight runs between the two ends of the agent's walk on it.
        const Vector3 top = s.upper.path[1], bottom = s.upper.path[2];
        const float width = top.x > bottom.x ? top.x - bottom.x : bottom.x - top.x;
        const Vector3 middle{(top.x + bottom.x) / 2, bottom.y, z::kStairs};
        GameObject& stairs = Place(w, "Stair" + s.side + std::to_string(s.floor), middle);
        // Children 0 and 1 are the upper and lower end; the flight's picture comes after them.
        StairEnd(w, stairs, "Upper", s.upper, engine::Layer::StairUp, true);
        StairEnd(w, stairs, "Lower", s.lower, engine::Layer::StairDown, false);
        GameObject& flight = Place(w, "Flight", middle, &stairs);
        Sprite(flight, "building/stairs.svg", {width + 0.3f, top.y - bottom.y}, {0.5f, 0});
        // The art climbs to the right; a flight climbing left is its mirror image.
        if (top.x < bottom.x) flight.transform().SetEulerAngles({0, 180, 0});
        for (Sc_Floor* f : out.floors)
            if (f->_Floor == s.floor) (s.side == "Left" ? f->stepLeft : f->stepRight) = &stairs;
    }
}

void BuildElevators(engine::World& w, const LevelData& d, LevelFixtures& out) {
    for (const LevelElevator& e : d.elevators) {
        GameObject& root = Place(w, e.name, {e.x, 0, z::kCabin});
        auto& el = root.AddComponent<Sc_Elevator>();
        el.numElevator = e.numElevator;
        el.state = e.state;
        el.posStart = e.posStart;
        el.bet_Floor = e.bet_Floor;
        el.max_Floor = e.max_Floor;
        el._Dir = e.dir;
        el.sp = e.sp;
        el.addCol = e.addCol;

        // Child order is part of the contract: the agent is handed to child 2, the cabin.
        const float lowest = e.posStart - static_cast<float>(e.max_Floor) * e.bet_Floor;
        const float shaftBottom = lowest - d.slabThickness;
        GameObject& shaft = Place(w, "Shaft", {e.x, shaftBottom, z::kShaft}, &root);
        Sprite(shaft, "building/elevator_shaft.svg", {e.cabinSize.x + kShaftMargin, e.shaftTop - shaftBottom},
               {0.5f, 0});
        GameObject& cable = Place(w, "Cable", {e.x, e.shaftTop, z::kCable}, &root);
        Sprite(cable, "building/elevator_cable.svg", {0.1f, 1}, {0.5f, 1});
        const float hanging = e.shaftTop - (e.cabinY + e.cabinSize.y);
        cable.transform().SetLocalScale({1, hanging > 0 ? hanging : 0, 1});
        el.Col = &cable.transform();

        GameObject& cabin = Place(w, "Cabin", {e.x, e.cabinY, z::kCabin}, &root);
        Sprite(cabin, "building/elevator_cabin.svg", e.cabinSize, {0.5f, 0});
        el.Elevator = &cabin.transform();
        Collider(Place(w, "CabinFloor", {e.x, e.cabinY, z::kCabin}, &cabin), engine::Layer::Elevator,
                 {e.cabinSize.x + 0.06f, kCabinFloor}, {0, -kCabinFloor / 2}, false, "ElevatorD");
        Collider(Place(w, "CabinTop", {e.x, e.cabinY + e.cabinSize.y, z::kCabin}, &cabin),
                 engine::Layer::Elevator, {e.cabinSize.x + 0.06f, kCabinFloor}, {0, -kCabinFloor / 2}, false,
                 "ElevatorU");
        GameObject& key = Place(w, "Key", {e.x, e.cabinY + e.cabinSize.y - 0.32f, z::kCabin - 0.1f}, &cabin);
        Sprite(key, "building/elevator_arrow.svg", {0.3f, 0.3f});
        el.Key = &key.transform();
        if (e.key2) {
            GameObject& key2 = Place(w, "Key2", {e.x, e.shaftTop - 0.3f, z::kCabin - 0.1f}, &root);
            Sprite(key2, "building/elevator_arrow.svg", {0.3f, 0.3f});
            el.Key2 = &key2.transform();
        }
        // An elevator jump carries the agent over the open shaft, wherever his head meets it.
        for (int k = 0; k <= d.endFloor; ++k) {
            const float y = d.FloorHeight(k);
            if (y > e.posStart + 0.01f || y < lowest - 0.01f) continue;
            GameObject& zone = Place(w, "JumpZone" + std::to_string(k), {e.x, y + 1.6f, z::kShaft}, &root);
            Collider(zone, engine::Layer::ElevatorJump, {e.cabinSize.x + 1.0f, 0.8f}, {0, 0}, true);
        }
        out.elevators.push_back(&el);
    }
}

void BuildCar(engine::World& w, const LevelData& d, LevelFixtures& out) {
    const float street = d.FloorHeight(d.endFloor);
    GameObject& car = Place(w, "Car", {d.carX, street, z::kCar});
    Sprite(car, "building/car.svg", kCar, {0.5f, 0});
    // The headlights come on when the agent's ride reaches the street.
    GameObject& lights = Place(w, "Velkor", {d.carX - kCar.x / 2, street + 0.1f, z::kCar - 0.1f}, &car);
    Sprite(lights, "building/car_lights.svg", {3.0f, 1.0f}, {1, 0});
    lights.SetActive(false);
    out.velkor = &lights;
}

void BuildUpGround(engine::World& w, const LevelData& d, LevelFixtures& out) {
    // The hatch that closes the roof over the start elevator once the agent is below it.
    const LevelBox& b = d.upGround;
    GameObject& hatch = Place(w, "UpGround", {b.center.x, b.center.y, z::kSlab});
    Sprite(hatch, "building/slab.svg", b.size);
    Collider(hatch, engine::Layer::Ground, b.size, {0, 0}, false);
    hatch.SetActive(false);
    out.upGround = &hatch;
}

}  // namespace

void BuildLevelFixtures(engine::World& world, const LevelData& level, LevelFixtures& out) {
    BuildBackdrop(world, level);
    BuildFloors(world, level, out);
    BuildWalls(world, level);
    BuildEntryDoors(world, level, out);
    BuildStairs(world, level, out);
    BuildElevators(world, level, out);
    BuildCar(world, level, out);
    BuildUpGround(world, level, out);
}

}  // namespace game
