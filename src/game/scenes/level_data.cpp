/*
 * Turns a level's JSON text into a LevelData and checks it on the way, so the builder starts from
 * values that already fit together. ReadLevel loads the file and hands its text to ReadLevelText,
 * which parses it and runs one reader per section. They all share one DataReader, which carries
 * the fault state: loops stop once it is no longer Ok, and the result is decided at the very end.
 * The order of the sections matters, because later ones are checked against endFloor, betFloor and
 * the floors read before them.
 */
#include "game/scenes/level_data.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/data/data_file.h"
#include "game/building/sc_floor.h"

namespace game {

namespace {

using Json = nlohmann::json;
using engine::DataReader;

/// What the builder fills in on its own, per component class: the floor table, the scene
/// references it hands (level_links.h) and what the geometry gives. A file writing one of them
/// would have it replaced unseen.
struct BuilderField {
    // Views of string literals, so a row owns nothing. `component` and `field` are matched
    // exactly; `from` only ends up in the error message.
    std::string_view component, field, from;
};
// When the builder starts to fill in another field, it needs a row here, or a value written in a
// file passes this check and is then replaced.
constexpr BuilderField kBuilderFields[] = {
    {"Sc_Elevator", "bet_Floor", "betFloor"},
    {"Sc_Elevator", "_camera", "the scene"},
    {"Sc_Elevator", "_Player", "the scene"},
    {"Sc_Elevator", "_manager", "the scene"},
    {"Sc_Step", "_Dir", "the way the walk goes"},
    {"Sc_Door", "posOn", "the doorway"},
    {"Sc_Door", "posLeft", "the doorway"},
    {"Sc_Player", "endFloor", "the floor table"},
    {"Sc_Player", "startFloor", "the floor table"},
    {"Sc_Player", "betFloor", "the floor table"},
    {"Sc_Player", "posXFloor", "the agent's position"},
    {"Sc_Player", "_manager", "the scene"},
    {"Sc_Player", "_enemyManager", "the scene"},
    {"Sc_Player", "_DynamiteManager", "the scene"},
    {"Sc_GameManager", "_player", "the scene"},
    {"Sc_Camera", "target", "the scene"},
    {"Sc_EnemyManager", "_player", "the scene"},
    {"Sc_EnemyManager", "_manager", "the scene"},
    {"Sc_EnemyManager", "_Floors", "the floors 1 to the street"},
    {"Sc_Boss", "endLevel", "boss.floor"},
    {"Sc_Boss", "_Player", "the scene"},
    {"Sc_Boss", "_manager", "the scene"},
};

/// The "settings" block of an object: component class → fields, kept for the builder.
ComponentSettings Settings(DataReader& r, const Json& j, const std::string& at, bool required) {
    // The path is set before the lookup, so later errors can name the place even when an optional
    // block is absent and `blocks` stays an empty object.
    ComponentSettings s;
    s.path = DataReader::Join(at, "settings");
    const Json* block = r.Get(j, at, "settings", required);
    if (!block) return s;
    if (!block->is_object()) {
        r.Fail(s.path, "expected an object of component settings");
        return s;
    }
    for (const auto& [type, fields] : block->items()) {
        // A block that is not an object fails here first, and the Ok test below then keeps the
        // table from being searched for it.
        if (r.Ok() && !fields.is_object())
            r.Fail(DataReader::Join(s.path, type), "expected an object of fields");
        // With "endLevel" written under "Sc_Boss", the row for that pair matches and the message
        // reads "the builder fills this in from boss.floor; leave it out".
        for (const BuilderField& b : kBuilderFields)
            if (r.Ok() && type == b.component && fields.contains(b.field))
                r.Fail(DataReader::Join(DataReader::Join(s.path, type), b.field),
                       "the builder fills this in from " + std::string(b.from) + "; leave it out");
    }
    // Copied whole and otherwise unread: component classes without a row in the table pass through
    // as written.
    s.blocks = *block;
    return s;
}

/// Whether the settings hold a block for `type`; a fault when they do not.
bool Has(DataReader& r, const ComponentSettings& s, std::string_view type) {
    // After an earlier fault the lookup is skipped, so that fault stays the one reported. The
    // callers here ignore the result and call this for the fault alone.
    return r.Ok() && r.Get(s.blocks, s.path, type) != nullptr;
}

// A missing or wrongly keyed box comes back as a default one with the fault left in `r`, so
// callers store it without a test of their own.
LevelBox Box(DataReader& r, const Json& j, const std::string& at, std::string_view key) {
    const Json* v = r.Get(j, at, key);
    const std::string where = DataReader::Join(at, key);
    if (!v || !r.Keys(*v, where, {"center", "size"})) return {};
    // Braced initialisers are evaluated left to right, so the centre is read before the size.
    LevelBox b{r.Point2(*v, where, "center"), r.Point2(*v, where, "size")};
    if (r.Ok() && (b.size.x <= 0 || b.size.y <= 0))
        r.Fail(where + ".size", "expected a positive width and height");
    return b;
}

// Call this once `f.lights` is filled, because pair indices are checked against its length: with
// three pairs 0 to 2 are accepted and 3 is refused.
void ReadCharges(DataReader& r, const Json& j, const std::string& at, LevelFloor& f) {
    const Json* list = r.Get(j, at, "dynamite", false);
    if (!list) return;
    const std::string where = DataReader::Join(at, "dynamite");
    if (!list->is_array()) return void(r.Fail(where, "expected a list of charges"));
    for (size_t i = 0; r.Ok() && i < list->size(); ++i) {
        const Json& c = (*list)[i];
        const std::string item = DataReader::Item(where, i);
        if (!r.Keys(c, item, {"x", "lightPair"})) return;
        LevelCharge charge;
        charge.x = r.Number(c, item, "x");
        // Left out, the index keeps its default of -1, meaning no pair; the range below starts at
        // 0, so a file says "none" by omission.
        if (c.contains("lightPair")) {
            charge.lightPair = r.Int(c, item, "lightPair", 0, 1000);
            if (r.Ok() && charge.lightPair >= static_cast<int>(f.lights.size()))
                r.Fail(item + ".lightPair", "the floor has no light pair with that index");
        }
        f.dynamite.push_back(charge);
    }
}

// A size of 0 is accepted, so a level can use just one of its two pools; ReadEnemies refuses the
// case where both are empty.
LevelPool ReadPool(DataReader& r, const Json& j, const std::string& at, std::string_view key) {
    LevelPool p;
    const Json* v = r.Get(j, at, key);
    const std::string where = DataReader::Join(at, key);
    if (!v || !r.Keys(*v, where, {"prefab", "size"})) return p;
    p.prefab = r.Text(*v, where, "prefab");
    // Every enemy a level will ever use is made while it loads; hundreds would be a slip.
    p.size = r.Int(*v, where, "size", 0, 64);
    return p;
}

// Needs endFloor and the floors already read. With endFloor 3 and floors 0, 1 and 3 in the file,
// the search stops at 2 and reports it missing; floor 0 is not asked for. Without the section
// `present` stays false and BuildLevelEnemies builds nothing.
void ReadEnemies(DataReader& r, const Json& top, LevelData& d) {
    const Json* j = r.Get(top, "", "enemies", false);
    if (!j || !r.Keys(*j, "enemies", {"pool1", "pool2", "settings"})) return;
    d.enemies.present = true;
    d.enemies.pool1 = ReadPool(r, *j, "enemies", "pool1");
    d.enemies.pool2 = ReadPool(r, *j, "enemies", "pool2");
    d.enemies.settings = Settings(r, *j, "enemies", false);
    // The spawner finds floor k + 1 at index k of its list, so no floor in between may be missing.
    for (int n = 1; r.Ok() && n <= d.endFloor; ++n)
        if (std::none_of(d.floors.begin(), d.floors.end(), [n](const LevelFloor& f) { return f.floor == n; }))
            r.Fail("floors", "floor " + std::to_string(n) +
                                 " is missing; enemies count every floor from 1 to endFloor");
    // BuildLevelEnemies takes the first member of whichever pool has one, so at least one enemy
    // must exist by then.
    if (r.Ok() && d.enemies.pool1.size + d.enemies.pool2.size == 0)
        r.Fail("enemies", "the pools hold no enemy; leave \"enemies\" out for a tower without them");
}

// Each key may be left out on its own; the string then stays empty, which stands for the prefab's
// own look.
void ReadTheme(DataReader& r, const Json& top, LevelTheme& t) {
    const Json* j = r.Get(top, "", "theme", false);
    if (!j || !r.Keys(*j, "theme", {"sky", "skyline", "interiors"})) return;
    if (j->contains("sky")) t.sky = r.Text(*j, "theme", "sky");
    if (j->contains("skyline")) t.skyline = r.Text(*j, "theme", "skyline");
    const Json* bands = r.Get(*j, "theme", "interiors", false);
    if (!bands) return;
    if (!bands->is_array()) return void(r.Fail("theme.interiors", "expected a list of bands"));
    for (size_t i = 0; r.Ok() && i < bands->size(); ++i) {
        const std::string at = DataReader::Item("theme.interiors", i);
        if (!r.Keys((*bands)[i], at, {"from", "sprite"})) return;
        // Bands must start at strictly growing floors, because LevelTheme::Interior takes the last
        // one that fits. Starts of 0, 5, 5 fail at the third. The first band may start below floor
        // 0; the floors above it then keep the prefab's wall.
        LevelTheme::Band b{r.Int((*bands)[i], at, "from", 0, 500), r.Text((*bands)[i], at, "sprite")};
        if (r.Ok() && !t.interiors.empty() && b.from <= t.interiors.back().from)
            r.Fail(at + ".from", "bands go down the tower: each starts below the one before");
        t.interiors.push_back(std::move(b));
    }
}

// A floor is known by its "floor" number, not by its place in the list. Numbers grow down the
// tower, so one greater than endFloor would lie under the street.
void ReadFloors(DataReader& r, const Json& top, LevelData& d) {
    const Json* list = r.List(top, "", "floors");
    for (size_t i = 0; list && r.Ok() && i < list->size(); ++i) {
        const Json& j = (*list)[i];
        const std::string at = DataReader::Item("floors", i);
        if (!r.Keys(j, at,
                    {"floor", "slabs", "lights", "money", "enemyDoorsLeft", "enemyDoorsRight", "interior",
                     "dynamite"}))
            return;
        LevelFloor f;
        f.floor = r.Int(j, at, "floor", 0);
        if (r.Ok() && f.floor > d.endFloor) r.Fail(at + ".floor", "lies below endFloor");
        const Json* slabs = r.List(j, at, "slabs");
        for (size_t s = 0; slabs && r.Ok() && s < slabs->size(); ++s) {
            const std::string where = DataReader::Item(at + ".slabs", s);
            // The two ends may be indexed only while the reader is Ok, hence the test before each
            // use. Spans [-8, -2] and [2, 8] leave a gap from -2 to 2.
            std::vector<float> span = r.NumbersIn((*slabs)[s], where, 2);
            if (r.Ok() && span[0] >= span[1]) r.Fail(where, "expected [from x, to x] with from < to");
            if (r.Ok()) f.slabs.push_back({span[0], span[1]});
        }
        f.lights = r.Numbers(j, at, "lights", 0, false);
        f.money = r.Numbers(j, at, "money", 0, false);
        f.enemyDoorsLeft = r.Numbers(j, at, "enemyDoorsLeft", 0, false);
        f.enemyDoorsRight = r.Numbers(j, at, "enemyDoorsRight", 0, false);
        // The door choice counts the first three doors of a side on these floors; two would leave
        // one of them out of the rotation.
        if (r.Ok() && f.floor <= Sc_Floor::kCountAllDoorsAbove &&
            (f.enemyDoorsLeft.size() == 2 || f.enemyDoorsRight.size() == 2))
            r.Fail(at + (f.enemyDoorsLeft.size() == 2 ? ".enemyDoorsLeft" : ".enemyDoorsRight"),
                   "a side holds one door or at least three");
        // The sides meet at x = 0, and 0 itself belongs to the left: a door there passes in this
        // list and is refused in the right one.
        for (float x : f.enemyDoorsLeft)
            if (r.Ok() && x > 0) r.Fail(at + ".enemyDoorsLeft", "a left door stands at x <= 0");
        for (float x : f.enemyDoorsRight)
            if (r.Ok() && x <= 0) r.Fail(at + ".enemyDoorsRight", "a right door stands at x > 0");
        f.interior = r.Bool(j, at, "interior", true);
        // Comes after the lights of the same floor, whose count limits the charges' pair indices.
        ReadCharges(r, j, at, f);
        d.floors.push_back(std::move(f));
    }
}

// Heights grow upwards here, unlike floor numbers, so `top` must be the greater value. The prefab
// name is taken as written and not compared with the known walls.
void ReadWalls(DataReader& r, const Json& top, LevelData& d) {
    const Json* list = r.List(top, "", "walls");
    for (size_t i = 0; list && r.Ok() && i < list->size(); ++i) {
        const Json& j = (*list)[i];
        const std::string at = DataReader::Item("walls", i);
        if (!r.Keys(j, at, {"name", "x", "bottom", "top", "width", "prefab"})) return;
        LevelWall w;
        w.name = r.Text(j, at, "name");
        w.x = r.Number(j, at, "x");
        w.bottom = r.Number(j, at, "bottom");
        w.top = r.Number(j, at, "top");
        w.width = r.Number(j, at, "width");
        w.prefab = r.Text(j, at, "prefab");
        if (r.Ok() && (w.top <= w.bottom || w.width <= 0))
            r.Fail(at, "expected top above bottom and a width");
        d.walls.push_back(std::move(w));
    }
}

// The settings block is required and must hold an Sc_Door. A door may stand on endFloor itself,
// which a staircase may not name as its floor.
void ReadDoors(DataReader& r, const Json& top, LevelData& d) {
    const Json* list = r.List(top, "", "entryDoors");
    for (size_t i = 0; list && r.Ok() && i < list->size(); ++i) {
        const Json& j = (*list)[i];
        const std::string at = DataReader::Item("entryDoors", i);
        if (!r.Keys(j, at, {"floor", "x", "settings"})) return;
        LevelEntryDoor e;
        e.floor = r.Int(j, at, "floor", 0);
        e.x = r.Number(j, at, "x");
        e.settings = Settings(r, j, at, true);
        Has(r, e.settings, "Sc_Door");
        if (r.Ok() && e.floor > d.endFloor) r.Fail(at + ".floor", "lies below endFloor");
        d.entryDoors.push_back(std::move(e));
    }
}

// Used for both ends of a staircase. On a fault it returns what it has so far, and the shared
// reader state makes the whole level fail.
LevelStairEnd ReadStairEnd(DataReader& r, const Json& j, const std::string& at) {
    LevelStairEnd e;
    if (!r.Keys(j, at, {"zone", "settings"})) return e;
    e.zone = Box(r, j, at, "zone");
    e.settings = Settings(r, j, at, true);
    Has(r, e.settings, "Sc_Step");
    return e;
}

void ReadStairs(DataReader& r, const Json& top, LevelData& d) {
    const Json* list = r.List(top, "", "staircases");
    for (size_t i = 0; list && r.Ok() && i < list->size(); ++i) {
        const Json& j = (*list)[i];
        const std::string at = DataReader::Item("staircases", i);
        if (!r.Keys(j, at, {"floor", "side", "upper", "lower"})) return;
        LevelStaircase s;
        s.floor = r.Int(j, at, "floor", 0);
        // `floor` is the upper end, and the lower end stands on floor + 1. With endFloor 10 the
        // last staircase is on 9; one on 10 would lead to a floor 11 that does not exist.
        if (r.Ok() && s.floor >= d.endFloor) r.Fail(at + ".floor", "the lower end must stand on a floor");
        s.side = r.Text(j, at, "side", {"Left", "Right"});
        if (const Json* u = r.Get(j, at, "upper")) s.upper = ReadStairEnd(r, *u, at + ".upper");
        if (const Json* l = r.Get(j, at, "lower")) s.lower = ReadStairEnd(r, *l, at + ".lower");
        d.staircases.push_back(std::move(s));
    }
}

void ReadElevators(DataReader& r, const Json& top, LevelData& d) {
    const Json* list = r.List(top, "", "elevators");
    for (size_t i = 0; list && r.Ok() && i < list->size(); ++i) {
        const Json& j = (*list)[i];
        const std::string at = DataReader::Item("elevators", i);
        if (!r.Keys(j, at, {"name", "x", "cabinY", "shaftTop", "cabinSize", "key2", "settings"})) return;
        LevelElevator e;
        e.name = r.Text(j, at, "name");
        e.x = r.Number(j, at, "x");
        e.cabinY = r.Number(j, at, "cabinY");
        e.shaftTop = r.Number(j, at, "shaftTop");
        e.cabinSize = r.Point2(j, at, "cabinSize");
        // Written as a negated comparison so that a NaN, which compares false with everything, is
        // refused as well.
        if (r.Ok() && !(e.cabinSize.x > 0.1f && e.cabinSize.y > 0.1f))
            r.Fail(at + ".cabinSize", "expected a width and height of at least 0.1");
        e.key2 = r.Bool(j, at, "key2", false);
        e.settings = Settings(r, j, at, true);
        Has(r, e.settings, "Sc_Elevator");
        // LevelData::Elevator finds a cabin by name and returns the first match, so a second one
        // of the same name could not be reached. The new entry is not in the list yet and is not
        // compared with itself.
        for (const LevelElevator& other : d.elevators)
            if (r.Ok() && other.name == e.name) r.Fail(at + ".name", "another elevator has this name");
        d.elevators.push_back(std::move(e));
    }
}

// Fills `d.agent` in place. The section is required, and so is an Sc_Player block in its settings.
void ReadAgent(DataReader& r, const Json& top, LevelData& d) {
    const Json* j = r.Get(top, "", "agent");
    const std::string at = "agent";
    if (!j || !r.Keys(*j, at, {"prefab", "position", "startOnLoad", "settings"})) return;
    LevelAgent& a = d.agent;
    a.prefab = r.Text(*j, at, "prefab");
    a.position = r.Point3(*j, at, "position");
    a.startOnLoad = r.Bool(*j, at, "startOnLoad", false);
    a.settings = Settings(r, *j, at, true);
    Has(r, a.settings, "Sc_Player");
}

// An absent section leaves `present` false. The upper bound for the floor depends on endFloor: 10
// allows floors 1 to 9, while for 0 or 1 the conditional keeps the bound from dropping under the
// lower one.
void ReadBoss(DataReader& r, const Json& top, LevelData& d) {
    const Json* j = r.Get(top, "", "boss", false);
    const std::string at = "boss";
    if (!j || !r.Keys(*j, at, {"prefab", "floor", "settings"})) return;
    LevelBoss& b = d.boss;
    b.present = true;
    b.prefab = r.Text(*j, at, "prefab");
    // He fights above the street: the way down opens below him once he is beaten.
    b.floor = r.Int(*j, at, "floor", 1, d.endFloor > 1 ? d.endFloor - 1 : 1);
    b.settings = Settings(r, *j, at, false);
}

}  // namespace

// The last band starting at or above floor `k` wins, which relies on the order ReadTheme enforces.
// With bands from 0, 4 and 9, floor 6 gets the band from 4. The empty string is static so that a
// reference to it can be returned; otherwise the reference points into `interiors` and lasts only
// while that list is unchanged.
const std::string& LevelTheme::Interior(int k) const {
    static const std::string none;
    const std::string* found = &none;
    for (const Band& b : interiors)
        if (b.from <= k) found = &b.sprite;
    return *found;
}

// Not shortened to startFloor - k * betFloor, since float rounding could then differ in the last
// digits from a table built step by step. Floor 0, or a negative `k`, gives startFloor.
float LevelData::FloorHeight(int k) const {
    float h = startFloor;
    for (int i = 1; i <= k; ++i) h -= betFloor;
    return h;
}

// Subtracts in double so that the error of each step stays far below the millimetre it is rounded
// to: from 10 with storeys of 3.2, floor 3 comes out just under 0.4 and is rounded to 0.4.
float LevelData::WrittenHeight(int k) const {
    double h = startFloor;
    for (int i = 1; i <= k; ++i) h -= betFloor;
    return ToMillimetre(h);
}

float ToMillimetre(double v) {
    return static_cast<float>(std::round(v * 1000) / 1000);
}

// The pointer leads into `elevators` and is valid only until that list changes; an unknown name
// gives null.
const LevelElevator* LevelData::Elevator(const std::string& name) const {
    for (const LevelElevator& e : elevators)
        if (e.name == name) return &e;
    return nullptr;
}

// Text that does not parse leaves `d` untouched. After that `d` is reset and filled as the reading
// goes, so on false it may hold half a level and must not be built from.
bool ReadLevelText(std::string_view text, std::string_view source, LevelData& d, std::string& error) {
    Json top;
    if (!engine::ParseJson(text, source, top, error)) return false;
    // Starts from defaults, so that an optional section this file omits does not keep the values
    // of a level read into `d` before.
    d = LevelData{};
    d.file = std::string(source);
    DataReader r(source);
    // A new section must be added to this list as well as read below, or files that use it are
    // refused.
    if (!r.Keys(top, "",
                {"name", "startFloor", "betFloor", "endFloor", "building", "theme", "floors", "walls",
                 "entryDoors", "staircases", "elevators", "upGround", "car", "camera", "agent", "boss",
                 "manager", "enemies", "controls"}))
        return error = r.Error(), false;
    if (top.contains("name")) d.name = r.Text(top, "", "name");
    // These three come first: the checks below measure the slab thickness against betFloor and
    // floor numbers against endFloor.
    d.startFloor = r.Number(top, "", "startFloor");
    d.betFloor = r.Number(top, "", "betFloor");
    // A tower taller than a few hundred floors is a typing slip, and would build forever.
    d.endFloor = r.Int(top, "", "endFloor", 0, 500);
    if (r.Ok() && d.betFloor <= 0) r.Fail("betFloor", "must be positive");
    if (const Json* b = r.Get(top, "", "building");
        b && r.Keys(*b, "building", {"left", "right", "slabThickness"})) {
        d.left = r.Number(*b, "building", "left");
        d.right = r.Number(*b, "building", "right");
        d.slabThickness = r.Number(*b, "building", "slabThickness");
        // The slab must be thinner than betFloor, or it would fill the whole height between two
        // floors.
        if (r.Ok() && !(d.left < d.right)) r.Fail("building.right", "must lie right of building.left");
        if (r.Ok() && !(d.slabThickness >= 0.05f && d.slabThickness < d.betFloor))
            r.Fail("building.slabThickness", "must be at least 0.05 and thinner than a storey");
    }
    ReadTheme(r, top, d.theme);
    // Must come before ReadEnemies, which looks through `d.floors` for gaps in the numbering.
    ReadFloors(r, top, d);
    ReadWalls(r, top, d);
    ReadDoors(r, top, d);
    ReadStairs(r, top, d);
    ReadElevators(r, top, d);
    d.upGround = Box(r, top, "", "upGround");
    if (const Json* c = r.Get(top, "", "car"); c && r.Keys(*c, "car", {"x"}))
        d.carX = r.Number(*c, "car", "x");
    if (const Json* c = r.Get(top, "", "camera"); c && r.Keys(*c, "camera", {"position", "settings"})) {
        d.cameraPosition = r.Point3(*c, "camera", "position");
        d.camera = Settings(r, *c, "camera", false);
    }
    ReadAgent(r, top, d);
    ReadEnemies(r, top, d);
    ReadBoss(r, top, d);
    if (const Json* m = r.Get(top, "", "manager");
        m && r.Keys(*m, "manager", {"showStartPanel", "settings"})) {
        d.showStartPanel = r.Bool(*m, "manager", "showStartPanel", true);
        d.manager = Settings(r, *m, "manager", false);
    }
    // Only the list itself is checked here; its entries are copied as they are, in the UI
    // builder's format.
    if (const Json* c = r.Get(top, "", "controls", false)) {
        if (!c->is_array())
            r.Fail("controls", "expected a list of UI objects");
        else
            d.controls = *c;
    }
    // The section readers return nothing about success; their faults all come together here.
    if (!r.Ok()) error = r.Error();
    return r.Ok();
}

// The generic form of the path uses forward slashes on every platform, so error messages and
// `d.file` look the same everywhere.
bool ReadLevel(const std::filesystem::path& file, LevelData& out, std::string& error) {
    std::string text;
    if (!engine::ReadTextFile(file, text, error)) return false;
    return ReadLevelText(text, file.generic_string(), out, error);
}

}  // namespace game
