#include "game/scenes/level_data.h"

#include <cmath>
#include <initializer_list>
#include <string_view>

#include "engine/data_file.h"
#include "engine/physics/layers.h"
#include "game/building/sc_floor.h"

namespace game {

namespace {

using Json = nlohmann::json;
using engine::Vector2;
using engine::Vector3;

/// Walks one level file. The first problem wins: every later read is skipped once `ok` is false, so
/// the sections can be read in one straight run and the error still names the first bad field.
class Reader {
public:
    Reader(std::string_view source, std::string& error) : m_source(source), m_error(error) {}

    bool ok = true;

    bool Fail(const std::string& at, std::string_view what) {
        if (ok) m_error = m_source + ": " + at + ": " + std::string(what);
        ok = false;
        return false;
    }

    /// A misspelt key would silently keep a default; refuse keys the format does not know.
    bool Keys(const Json& j, const std::string& at, std::initializer_list<std::string_view> known) {
        if (!ok) return false;
        if (!j.is_object()) return Fail(at.empty() ? "(top)" : at, "expected an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool found = false;
            for (std::string_view k : known) found = found || it.key() == k;
            if (!found) return Fail(Join(at, it.key()), "unknown field");
        }
        return true;
    }

    const Json* Get(const Json& j, const std::string& at, std::string_view key, bool required = true) {
        if (!ok) return nullptr;
        auto it = j.find(key);
        if (it == j.end()) {
            if (required) Fail(Join(at, key), "missing");
            return nullptr;
        }
        return &*it;
    }

    float Number(const Json& j, const std::string& at, std::string_view key) {
        const Json* v = Get(j, at, key);
        if (v && !v->is_number()) Fail(Join(at, key), "expected a number");
        return ok ? v->get<float>() : 0.0f;
    }
    int Int(const Json& j, const std::string& at, std::string_view key, int min = -1000000) {
        const Json* v = Get(j, at, key);
        if (v && !v->is_number_integer()) Fail(Join(at, key), "expected a whole number");
        if (ok && v->get<int>() < min) Fail(Join(at, key), "must be " + std::to_string(min) + " or more");
        return ok ? v->get<int>() : 0;
    }
    bool Bool(const Json& j, const std::string& at, std::string_view key, bool fallback) {
        const Json* v = Get(j, at, key, false);
        if (!v) return fallback;
        if (!v->is_boolean()) return Fail(Join(at, key), "expected true or false");
        return v->get<bool>();
    }
    std::string Text(const Json& j, const std::string& at, std::string_view key,
                     std::initializer_list<std::string_view> allowed = {}) {
        const Json* v = Get(j, at, key);
        if (v && !v->is_string()) Fail(Join(at, key), "expected text");
        if (!ok) return {};
        std::string s = v->get<std::string>();
        if (allowed.size() == 0) return s;
        std::string list;
        for (std::string_view a : allowed) {
            if (s == a) return s;
            list += (list.empty() ? "\"" : ", \"") + std::string(a) + "\"";
        }
        Fail(Join(at, key), "expected one of " + list);
        return {};
    }
    std::vector<float> Numbers(const Json& j, const std::string& at, std::string_view key, size_t count = 0,
                               bool required = true) {
        const Json* v = Get(j, at, key, required);
        return v ? NumbersIn(*v, Join(at, key), count) : std::vector<float>{};
    }
    std::vector<float> NumbersIn(const Json& v, const std::string& where, size_t count = 0) {
        std::vector<float> out;
        if (!ok) return out;
        if (!v.is_array() || (count && v.size() != count))
            return Fail(where, count ? "expected " + std::to_string(count) + " numbers" : "expected a list"),
                   out;
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) return Fail(Item(where, i), "expected a number"), out;
            out.push_back(v[i].get<float>());
        }
        return out;
    }
    Vector2 Point2(const Json& j, const std::string& at, std::string_view key) {
        std::vector<float> n = Numbers(j, at, key, 2);
        return ok ? Vector2{n[0], n[1]} : Vector2{};
    }
    Vector3 Point3(const Json& j, const std::string& at, std::string_view key) {
        std::vector<float> n = Numbers(j, at, key, 3);
        return ok ? Vector3{n[0], n[1], n[2]} : Vector3{};
    }
    LevelBox Box(const Json& j, const std::string& at, std::string_view key) {
        const Json* v = Get(j, at, key);
        const std::string where = Join(at, key);
        if (!v || !Keys(*v, where, {"center", "size"})) return {};
        LevelBox b{Point2(*v, where, "center"), Point2(*v, where, "size")};
        if (ok && (b.size.x <= 0 || b.size.y <= 0))
            Fail(where + ".size", "expected a positive width and height");
        return b;
    }
    /// A path of world points; the stair walkers use entries 0 to 3, so fewer than four is broken.
    std::vector<Vector3> Path(const Json& j, const std::string& at, std::string_view key) {
        std::vector<Vector3> out;
        const Json* v = Get(j, at, key);
        if (!v) return out;
        const std::string where = Join(at, key);
        if (!v->is_array() || v->size() < 4) return Fail(where, "expected at least four points"), out;
        for (size_t i = 0; i < v->size(); ++i) {
            const Json& p = (*v)[i];
            if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number())
                return Fail(Item(where, i), "expected three numbers"), out;
            out.push_back({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
        }
        return out;
    }
    const Json* List(const Json& j, const std::string& at, std::string_view key) {
        const Json* v = Get(j, at, key);
        if (v && !v->is_array()) Fail(Join(at, key), "expected a list");
        return ok ? v : nullptr;
    }
    std::vector<std::string> Names(const Json& j, const std::string& at, std::string_view key) {
        std::vector<std::string> out;
        const Json* v = List(j, at, key);
        for (size_t i = 0; v && ok && i < v->size(); ++i) {
            if (!(*v)[i].is_string())
                Fail(Item(Join(at, key), i), "expected text");
            else
                out.push_back((*v)[i].get<std::string>());
        }
        return out;
    }

    static std::string Join(const std::string& at, std::string_view key) {
        return at.empty() ? std::string(key) : at + "." + std::string(key);
    }
    static std::string Item(std::string_view list, size_t i) {
        return std::string(list) + "[" + std::to_string(i) + "]";
    }

private:
    std::string m_source;
    std::string& m_error;
};

void ReadFloors(Reader& r, const Json& top, LevelData& d) {
    const Json* list = r.List(top, "", "floors");
    for (size_t i = 0; list && r.ok && i < list->size(); ++i) {
        const Json& j = (*list)[i];
        const std::string at = Reader::Item("floors", i);
        if (!r.Keys(j, at, {"floor", "slabs", "lights", "enemyDoorsLeft", "enemyDoorsRight", "interior"}))
            return;
        LevelFloor f;
        f.floor = r.Int(j, at, "floor", 0);
        if (r.ok && f.floor > d.endFloor) r.Fail(at + ".floor", "lies below endFloor");
        const Json* slabs = r.List(j, at, "slabs");
        for (size_t s = 0; slabs && r.ok && s < slabs->size(); ++s) {
            const std::string where = Reader::Item(at + ".slabs", s);
            std::vector<float> span = r.NumbersIn((*slabs)[s], where, 2);
            if (r.ok && span[0] >= span[1]) r.Fail(where, "expected [from x, to x] with from < to");
            if (r.ok) f.slabs.push_back({span[0], span[1]});
        }
        f.lights = r.Numbers(j, at, "lights", 0, false);
        f.enemyDoorsLeft = r.Numbers(j, at, "enemyDoorsLeft", 0, false);
        f.enemyDoorsRight = r.Numbers(j, at, "enemyDoorsRight", 0, false);
        // The door choice counts the first three doors of a side on these floors; two would leave
        // one of them out of the rotation.
        if (r.ok && f.floor <= Sc_Floor::kCountAllDoorsAbove &&
            (f.enemyDoorsLeft.size() == 2 || f.enemyDoorsRight.size() == 2))
            r.Fail(at + (f.enemyDoorsLeft.size() == 2 ? ".enemyDoorsLeft" : ".enemyDoorsRight"),
                   "a side holds one door or at least three");
        for (float x : f.enemyDoorsLeft)
            if (r.ok && x > 0) r.Fail(at + ".enemyDoorsLeft", "a left door stands at x <= 0");
        for (float x : f.enemyDoorsRight)
            if (r.ok && x <= 0) r.Fail(at + ".enemyDoorsRight", "a right door stands at x > 0");
        f.interior = r.Bool(j, at, "interior", true);
        d.floors.push_back(std::move(f));
    }
}

void ReadWalls(Reader& r, const Json& top, LevelData& d) {
    const Json* list = r.List(top, "", "walls");
    for (size_t i = 0; list && r.ok && i < list->size(); ++i) {
        const Json& j = (*list)[i];
        const std::string at = Reader::Item("walls", i);
        if (!r.Keys(j, at, {"name", "x", "bottom", "top", "width", "tag", "layer", "sprite"})) return;
        LevelWall w;
        w.name = r.Text(j, at, "name");
        w.x = r.Number(j, at, "x");
        w.bottom = r.Number(j, at, "bottom");
        w.top = r.Number(j, at, "top");
        w.width = r.Number(j, at, "width");
        w.tag = r.Text(j, at, "tag");
        const std::string layer = r.Text(j, at, "layer");
        w.layer = engine::NameToLayer(layer);
        if (r.ok && w.layer < 0) r.Fail(at + ".layer", "no layer is called \"" + layer + "\"");
        if (r.ok && (w.top <= w.bottom || w.width <= 0)) r.Fail(at, "expected top above bottom and a width");
        if (j.contains("sprite")) w.sprite = r.Text(j, at, "sprite");
        d.walls.push_back(std::move(w));
    }
}

void ReadDoors(Reader& r, const Json& top, LevelData& d) {
    const Json* list = r.List(top, "", "entryDoors");
    for (size_t i = 0; list && r.ok && i < list->size(); ++i) {
        const Json& j = (*list)[i];
        const std::string at = Reader::Item("entryDoors", i);
        if (!r.Keys(j, at, {"floor", "x", "_Dir", "posXdoor", "posOn", "posLeft"})) return;
        LevelEntryDoor e;
        e.floor = r.Int(j, at, "floor", 0);
        e.x = r.Number(j, at, "x");
        e.dir = r.Text(j, at, "_Dir", {"Left", "Right"});
        e.posXdoor = r.Number(j, at, "posXdoor");
        e.posOn = r.Point3(j, at, "posOn");
        e.posLeft = r.Point3(j, at, "posLeft");
        if (r.ok && e.floor > d.endFloor) r.Fail(at + ".floor", "lies below endFloor");
        d.entryDoors.push_back(e);
    }
}

LevelStairEnd ReadStairEnd(Reader& r, const Json& j, const std::string& at, bool upper) {
    LevelStairEnd e;
    const char* path = upper ? "posUP" : "posDown";
    const char* enemy = upper ? "posUPEnemy" : "posDownEnemy";
    if (!r.Keys(j, at, {"zone", "_Dir", path, enemy})) return e;
    e.zone = r.Box(j, at, "zone");
    e.dir = r.Text(j, at, "_Dir", {"Left", "Right"});
    e.path = r.Path(j, at, path);
    e.enemyPath = r.Path(j, at, enemy);
    return e;
}

void ReadStairs(Reader& r, const Json& top, LevelData& d) {
    const Json* list = r.List(top, "", "staircases");
    for (size_t i = 0; list && r.ok && i < list->size(); ++i) {
        const Json& j = (*list)[i];
        const std::string at = Reader::Item("staircases", i);
        if (!r.Keys(j, at, {"floor", "side", "upper", "lower"})) return;
        LevelStaircase s;
        s.floor = r.Int(j, at, "floor", 0);
        if (r.ok && s.floor >= d.endFloor) r.Fail(at + ".floor", "the lower end must stand on a floor");
        s.side = r.Text(j, at, "side", {"Left", "Right"});
        if (const Json* u = r.Get(j, at, "upper")) s.upper = ReadStairEnd(r, *u, at + ".upper", true);
        if (const Json* l = r.Get(j, at, "lower")) s.lower = ReadStairEnd(r, *l, at + ".lower", false);
        d.staircases.push_back(std::move(s));
    }
}

void ReadElevators(Reader& r, const Json& top, LevelData& d) {
    const Json* list = r.List(top, "", "elevators");
    for (size_t i = 0; list && r.ok && i < list->size(); ++i) {
        const Json& j = (*list)[i];
        const std::string at = Reader::Item("elevators", i);
        if (!r.Keys(j, at,
                    {"name", "numElevator", "x", "state", "posStart", "bet_Floor", "max_Floor", "_Dir", "sp",
                     "addCol", "cabinY", "shaftTop", "cabinSize", "key2"}))
            return;
        LevelElevator e;
        e.name = r.Text(j, at, "name");
        e.numElevator = r.Int(j, at, "numElevator", 0);
        e.x = r.Number(j, at, "x");
        e.state = r.Text(j, at, "state", {"Idle", "Start"});
        e.posStart = r.Number(j, at, "posStart");
        e.bet_Floor = r.Number(j, at, "bet_Floor");
        e.max_Floor = r.Int(j, at, "max_Floor", 0);
        e.dir = r.Text(j, at, "_Dir", {"Up", "Down"});
        e.sp = r.Number(j, at, "sp");
        e.addCol = r.Number(j, at, "addCol");
        e.cabinY = r.Number(j, at, "cabinY");
        e.shaftTop = r.Number(j, at, "shaftTop");
        e.cabinSize = r.Point2(j, at, "cabinSize");
        e.key2 = r.Bool(j, at, "key2", false);
        if (r.ok && (e.sp <= 0 || e.bet_Floor <= 0))
            r.Fail(at + (e.sp <= 0 ? ".sp" : ".bet_Floor"), "must be positive");
        for (const LevelElevator& other : d.elevators)
            if (r.ok && other.name == e.name) r.Fail(at + ".name", "another elevator has this name");
        d.elevators.push_back(std::move(e));
    }
}

void ReadAgent(Reader& r, const Json& top, LevelData& d) {
    const Json* j = r.Get(top, "", "agent");
    if (!j || !r.Keys(*j, "agent",
                      {"position", "skeleton", "spRun", "spRot", "standing", "crouching", "groundCheck",
                       "groundCheckLose", "groundCheckRadius", "groundCheckRadius2", "whatIsGround", "muzzle",
                       "posStart", "yWin", "startElevator", "endElevators", "startOnLoad", "dieBoss"}))
        return;
    LevelAgent& a = d.agent;
    const std::string at = "agent";
    a.position = r.Point3(*j, at, "position");
    a.skeleton = r.Text(*j, at, "skeleton");
    a.spRun = r.Number(*j, at, "spRun");
    a.spRot = r.Number(*j, at, "spRot");
    a.standing = r.Box(*j, at, "standing");
    a.crouching = r.Box(*j, at, "crouching");
    a.groundCheck = r.Point2(*j, at, "groundCheck");
    a.groundCheckLose = r.Point2(*j, at, "groundCheckLose");
    a.groundCheckRadius = r.Number(*j, at, "groundCheckRadius");
    a.groundCheckRadius2 = r.Number(*j, at, "groundCheckRadius2");
    const Json* masks = r.List(*j, at, "whatIsGround");
    if (masks && masks->size() != 6) r.Fail(at + ".whatIsGround", "expected six lists of layer names");
    for (size_t m = 0; masks && r.ok && m < 6; ++m) {
        const std::string where = Reader::Item(at + ".whatIsGround", m);
        const Json& names = (*masks)[m];
        if (!names.is_array()) r.Fail(where, "expected a list of layer names");
        for (size_t n = 0; r.ok && n < names.size(); ++n) {
            const std::string name = names[n].is_string() ? names[n].get<std::string>() : std::string();
            const int layer = engine::NameToLayer(name);
            if (layer < 0)
                r.Fail(Reader::Item(where, n), "no layer is called \"" + name + "\"");
            else
                a.whatIsGround[m] |= engine::LayerMask(layer);
        }
    }
    a.muzzle = r.Point2(*j, at, "muzzle");
    a.posStart = r.Point3(*j, at, "posStart");
    a.yWin = r.Number(*j, at, "yWin");
    a.startElevator = r.Text(*j, at, "startElevator");
    a.endElevators = r.Names(*j, at, "endElevators");
    a.startOnLoad = r.Bool(*j, at, "startOnLoad", false);
    a.dieBoss = r.Bool(*j, at, "dieBoss", false);
}

// Heights are written to a few decimals in the files; a millimetre either way is the same floor.
bool Near(float a, float b) {
    return std::fabs(a - b) < 1e-3f;
}

/// Facts the agent's and the elevators' code relies on but cannot check for itself.
void CheckLayout(Reader& r, LevelData& d) {
    if (!r.ok) return;
    const LevelElevator* start = d.Elevator(d.agent.startElevator);
    if (!start)
        return void(r.Fail("agent.startElevator", "no elevator is called \"" + d.agent.startElevator + "\""));
    if (start->state != "Start")
        return void(r.Fail("agent.startElevator", "that elevator's state is not \"Start\""));
    for (size_t i = 0; i < d.agent.endElevators.size(); ++i)
        if (!d.Elevator(d.agent.endElevators[i]))
            return void(r.Fail(Reader::Item("agent.endElevators", i), "no such elevator"));
    for (size_t i = 0; i < d.managerElevators.size(); ++i)
        if (!d.Elevator(d.managerElevators[i]))
            return void(r.Fail(Reader::Item("manager.Sc_elevators", i), "no such elevator"));
    // The arrival counts once the ride passes yWin; it must lie within the last storey.
    const float above = d.FloorHeight(d.endFloor - 1), street = d.FloorHeight(d.endFloor);
    if (d.endFloor < 1 || !(d.agent.yWin < above && d.agent.yWin > street))
        return void(r.Fail("agent.yWin", "must lie between the heights of endFloor - 1 and endFloor"));
    for (size_t i = 0; i < d.staircases.size(); ++i) {
        const LevelStaircase& s = d.staircases[i];
        if (s.upper.dir.empty() || s.lower.dir.empty()) continue;
        // The walker's last waypoint is where he stands again: on the other end's floor.
        if (!Near(s.upper.path[3].y, d.FloorHeight(s.floor + 1)))
            return void(
                r.Fail(Reader::Item("staircases", i) + ".upper.posUP[3]", "must stand on the floor below"));
        if (!Near(s.lower.path[3].y, d.FloorHeight(s.floor)))
            return void(
                r.Fail(Reader::Item("staircases", i) + ".lower.posDown[3]", "must stand on the floor above"));
    }
}

}  // namespace

float LevelData::FloorHeight(int k) const {
    float h = startFloor;
    for (int i = 1; i <= k; ++i) h -= betFloor;
    return h;
}

const LevelElevator* LevelData::Elevator(const std::string& name) const {
    for (const LevelElevator& e : elevators)
        if (e.name == name) return &e;
    return nullptr;
}

bool ReadLevelText(std::string_view text, std::string_view source, LevelData& d, std::string& error) {
    Json top;
    if (!engine::ParseJson(text, source, top, error)) return false;
    d = LevelData{};
    d.file = std::string(source);
    Reader r(source, error);
    if (!r.Keys(top, "",
                {"name", "startFloor", "betFloor", "endFloor", "building", "floors", "walls", "entryDoors",
                 "staircases", "elevators", "upGround", "car", "camera", "agent", "manager", "controls"}))
        return false;
    d.startFloor = r.Number(top, "", "startFloor");
    d.betFloor = r.Number(top, "", "betFloor");
    d.endFloor = r.Int(top, "", "endFloor", 0);
    if (r.ok && d.betFloor <= 0) r.Fail("betFloor", "must be positive");
    if (const Json* b = r.Get(top, "", "building");
        b && r.Keys(*b, "building", {"left", "right", "slabThickness"})) {
        d.left = r.Number(*b, "building", "left");
        d.right = r.Number(*b, "building", "right");
        d.slabThickness = r.Number(*b, "building", "slabThickness");
    }
    ReadFloors(r, top, d);
    ReadWalls(r, top, d);
    ReadDoors(r, top, d);
    ReadStairs(r, top, d);
    ReadElevators(r, top, d);
    d.upGround = r.Box(top, "", "upGround");
    if (const Json* c = r.Get(top, "", "car"); c && r.Keys(*c, "car", {"x", "xCar"})) {
        d.carX = r.Number(*c, "car", "x");
        d.xCar = r.Number(*c, "car", "xCar");
    }
    if (const Json* c = r.Get(top, "", "camera");
        c && r.Keys(*c, "camera", {"position", "offset", "endFloor", "endFloor2"})) {
        d.cameraPosition = r.Point3(*c, "camera", "position");
        d.cameraOffset = r.Point3(*c, "camera", "offset");
        d.cameraEndFloor = r.Number(*c, "camera", "endFloor");
        d.cameraEndFloor2 = r.Number(*c, "camera", "endFloor2");
    }
    ReadAgent(r, top, d);
    if (const Json* m = r.Get(top, "", "manager");
        m && r.Keys(*m, "manager", {"Sc_elevators", "showStartPanel"})) {
        d.managerElevators = r.Names(*m, "manager", "Sc_elevators");
        d.showStartPanel = r.Bool(*m, "manager", "showStartPanel", true);
    }
    if (const Json* c = r.Get(top, "", "controls", false)) {
        if (!c->is_array())
            r.Fail("controls", "expected a list of UI objects");
        else
            d.controls = *c;
    }
    CheckLayout(r, d);
    return r.ok;
}

bool ReadLevel(const std::filesystem::path& file, LevelData& out, std::string& error) {
    std::string text;
    if (!engine::ReadTextFile(file, text, error)) return false;
    return ReadLevelText(text, file.generic_string(), out, error);
}

}  // namespace game
