/*
 * Wires the level HUD and the camera object into the game manager, and adds a test scene that does
 * this from a tuning file. BuildHudTest reads the tuning, calls BuildLevelCamera to create the
 * manager, then BuildLevelHud to fill that manager's display fields through named refs. The order
 * matters, as the HUD's controls bind to the manager and the start panel can be switched only
 * after its field is filled. The checks return false and set a shared error string, which the
 * registered scene writes to the log.
 */
#include "game/scenes/hud_test_scene.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/data_directory.h"
#include "engine/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/layers.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/control/sc_game_manager.h"
#include "game/player/sc_camera.h"
#include "game/scenes/ui_builder.h"
#include "game/services/sc_ad_banner.h"
#include "game/services/sc_ad_video.h"
#include "game/services/sc_audio_manager.h"

namespace game {

namespace {

using Json = nlohmann::json;

// The money pick-up's look and reach: a coin a little smaller than an enemy's head.
constexpr engine::Vector2 kMoneySize{0.42f, 0.42f};
// The box is 0.02 smaller than the picture in each direction, so with both centred the coin's edge
// reaches 0.01 past the box on each side.
constexpr engine::Vector2 kMoneyBox{0.4f, 0.4f};

/// Reads the scene's tuning file; every problem names the file and the field.
class Tuning {
public:
    explicit Tuning(std::filesystem::path file) : m_file(std::move(file)) {}

    bool Load(std::string& error) {
        std::ifstream in(m_file);
        // With exceptions turned off, malformed text gives a discarded value instead of a throw,
        // and the test below turns that into an ordinary error.
        if (in) m_json = Json::parse(in, nullptr, false);
        if (!in || m_json.is_discarded() || !m_json.is_object()) {
            error = m_file.string() + ": cannot be read as a JSON object";
            return false;
        }
        return true;
    }
    // Whole numbers pass as well, so 3 is read as 3.0. As in the other getters, `out` is left
    // untouched on failure.
    bool Number(std::string_view section, std::string_view key, float& out, std::string& error) const {
        const Json* j = Find(section, key);
        if (!j || !j->is_number()) return Fail(section, key, "expected a number", error);
        out = j->get<float>();
        return true;
    }
    // Stricter than Number: 3 is accepted, but 3.0 is stored by the parser as a floating-point
    // value and is refused.
    bool Int(std::string_view section, std::string_view key, int& out, std::string& error) const {
        const Json* j = Find(section, key);
        if (!j || !j->is_number_integer()) return Fail(section, key, "expected a whole number", error);
        out = j->get<int>();
        return true;
    }
    bool Bool(std::string_view section, std::string_view key, bool& out, std::string& error) const {
        const Json* j = Find(section, key);
        if (!j || !j->is_boolean()) return Fail(section, key, "expected true or false", error);
        out = j->get<bool>();
        return true;
    }
    bool Point(std::string_view section, std::string_view key, engine::Vector3& out,
               std::string& error) const {
        const Json* j = Find(section, key);
        // The size is tested before the elements are indexed, because indexing a const JSON array
        // past its end is undefined; the order of these conditions must stay.
        if (!j || !j->is_array() || j->size() != 3 || !(*j)[0].is_number() || !(*j)[1].is_number() ||
            !(*j)[2].is_number())
            return Fail(section, key, "expected three numbers", error);
        out = {(*j)[0].get<float>(), (*j)[1].get<float>(), (*j)[2].get<float>()};
        return true;
    }

private:
    // Returns null alike for a missing section, a section that isn't an object and a missing key,
    // so an absent field is reported with the same "expected ..." text as one of the wrong type.
    // The pointer leads into m_json and is good only while this object lives unchanged.
    const Json* Find(std::string_view section, std::string_view key) const {
        auto s = m_json.find(section);
        if (s == m_json.end() || !s->is_object()) return nullptr;
        auto k = s->find(key);
        return k == s->end() ? nullptr : &*k;
    }
    bool Fail(std::string_view section, std::string_view key, const char* what, std::string& error) const {
        error = m_file.string() + ": " + std::string(section) + "." + std::string(key) + ": " + what;
        return false;
    }
    std::filesystem::path m_file;
    Json m_json;
};

// Callers assign the field inside the argument, so on failure the manager's field has already been
// set to null when the error is reported.
bool Need(engine::GameObject* obj, std::string_view ref, std::string& error) {
    if (!obj) error = "data/ui: no object has the ref \"" + std::string(ref) + "\"";
    return obj != nullptr;
}

// Tells an object that lacks the component apart from a missing object, which Need has to rule out
// first.
template <typename T>
bool NeedPart(T* part, std::string_view ref, std::string_view kind, std::string& error) {
    if (!part)
        error = "data/ui: the object with ref \"" + std::string(ref) + "\" has no " + std::string(kind);
    return part != nullptr;
}

/// The switch and gadget pictures are the sprites the HUD file gives its controls, with the
/// alternate picture of each named next to it in the tuning file.
bool Pictures(const Json& j, std::string_view key, size_t count, std::string* out,
              const std::filesystem::path& file, std::string& error) {
    auto it = j.find(key);
    // `out` is a bare pointer with no length, so the caller must provide room for `count` strings;
    // an array of any other length is refused before anything is written.
    if (it == j.end() || !it->is_array() || it->size() != count) {
        error = file.string() + ": pictures." + std::string(key) + ": expected " + std::to_string(count) +
                " sprite names";
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        if (!(*it)[i].is_string()) {
            error = file.string() + ": pictures." + std::string(key) + "[" + std::to_string(i) +
                    "]: expected text";
            return false;
        }
        // Names are stored as they are checked, so a bad entry at index 2 leaves entries 0 and 1
        // already replaced.
        out[i] = (*it)[i].get<std::string>();
    }
    return true;
}

bool BuildHudTest(engine::Engine& e, std::string& error) {
    engine::World& world = e.GetWorld();
    const std::filesystem::path file = HudTestLevelFile();
    Tuning tuning(file);
    if (!tuning.Load(error)) return false;

    engine::Vector3 position;
    // Read before anything is created, so an unreadable file or a bad camera position leaves the
    // world untouched.
    if (!tuning.Point("camera", "position", position, error)) return false;
    // LevelCamera holds references, so these names stand for the components themselves and the
    // values read below land directly in them.
    auto [manager, follow] = BuildLevelCamera(world, position);
    if (!tuning.Point("camera", "offset", follow.offset, error) ||
        !tuning.Number("camera", "endFloor", follow.endFloor, error) ||
        !tuning.Number("camera", "endFloor2", follow.endFloor2, error) ||
        !tuning.Int("manager", "health", manager.health, error))
        return false;

    if (!BuildLevelHud(world, manager, error)) return false;
    bool startPanel = true;
    if (!tuning.Bool("manager", "showStartPanel", startPanel, error)) return false;
    // Until the start panel can close itself the test scene keeps it out of the way of the HUD.
    if (manager.panelStart) manager.panelStart->SetActive(startPanel);
    return true;
}

}  // namespace

std::filesystem::path HudTestLevelFile() {
    return engine::DataDirectory() / "levels" / "hud_test.json";
}

LevelCamera BuildLevelCamera(engine::World& world, engine::Vector3 position) {
    BuildAudioManager(world);
    world.CreateObject("AdBanner").AddComponent<Sc_AdBanner>();
    world.CreateObject("AdVideo").AddComponent<Sc_AdVideo>();

    // The camera carries the referee too: the end-floor flow reaches the follow through it.
    engine::GameObject& cameraObject = world.CreateObject("Camera");
    cameraObject.transform().SetPosition(position);
    cameraObject.AddComponent<engine::Camera>();
    auto& manager = cameraObject.AddComponent<Sc_GameManager>();
    auto& follow = cameraObject.AddComponent<Sc_Camera>();
    // The manager keeps a plain pointer to the template the world handed back, so it holds good
    // only as long as that template exists.
    manager.Money = &AddMoneyTemplate(world);
    return {manager, follow};
}

const engine::Template& AddMoneyTemplate(engine::World& world) {
    return world.AddTemplate("Money", [](engine::GameObject& root) {
        root.SetTag("Money");
        root.SetLayer(engine::Layer::Money);
        root.AddComponent<engine::SpriteRenderer>("pickups/money.svg", kMoneySize);
        root.AddComponent<engine::BoxCollider2D>(kMoneyBox, engine::Vector2{0, 0}, true);
    });
}

bool BuildLevelHud(engine::World& world, Sc_GameManager& m, std::string& error) {
    // One builder takes both files, so the refs below may come from either; it is local, so
    // whatever the manager needs must be copied into its fields before returning.
    UiBuilder ui(world);
    const std::filesystem::path dir = engine::DataDirectory() / "ui";
    if (!ui.BuildFile(dir / "hud.json", error) || !ui.BuildFile(dir / "panels.json", error)) return false;

    // Door icons: every child of the strip is one icon, so the start value follows the data.
    engine::GameObject* strip = ui.Ref("gm_Doors");
    if (!Need(strip, "gm_Doors", error)) return false;
    // Emptied first because the loop appends; a second build on the same manager would otherwise
    // keep the old icons too.
    m.gm_Doors.clear();
    for (int i = 0; i < strip->transform().ChildCount(); ++i)
        m.gm_Doors.push_back(&strip->transform().GetChild(i)->gameObject());
    // The cast comes before the subtraction, so five icons give 4 and an empty strip gives -1
    // instead of wrapping round.
    m.doors = static_cast<int>(m.gm_Doors.size()) - 1;

    // The manager's own array sizes decide how many refs the data must supply, from "gm_Health[0]"
    // upwards; the two loops after this work the same way.
    for (size_t i = 0; i < m.gm_Health.size(); ++i) {
        const std::string ref = "gm_Health[" + std::to_string(i) + "]";
        if (!Need(m.gm_Health[i] = ui.Ref(ref), ref, error)) return false;
    }
    for (size_t i = 0; i < m.gmGadget.size(); ++i) {
        const std::string ref = "gmGadget[" + std::to_string(i) + "]";
        if (!Need(m.gmGadget[i] = ui.Ref(ref), ref, error)) return false;
    }
    for (size_t i = 0; i < m.btnPanelStart.size(); ++i) {
        const std::string ref = "btnPanelStart[" + std::to_string(i) + "]";
        if (!Need(m.btnPanelStart[i] = ui.Ref(ref), ref, error)) return false;
    }
    struct ObjectRef {
        const char* ref;
        engine::GameObject** field;
    };
    // Each row pairs a ref with the address of the field it fills, so a new panel needs a row here
    // and a matching ref in the UI data.
    for (const ObjectRef& r :
         {ObjectRef{"panelLoseagain", &m.panelLoseagain}, ObjectRef{"panelLose", &m.panelLose},
          ObjectRef{"panelLose1", &m.panelLose1}, ObjectRef{"panelLose2", &m.panelLose2},
          ObjectRef{"txCounter", &m.txCounter}, ObjectRef{"panelWin", &m.panelWin},
          ObjectRef{"panelPause", &m.panelPause}, ObjectRef{"panelStart", &m.panelStart},
          ObjectRef{"BtnMoney", &m.BtnMoney}, ObjectRef{"gmPanelStart", &m.gmPanelStart}})
        if (!Need(*r.field = ui.Ref(r.ref), r.ref, error)) return false;
    struct TextRef {
        const char* ref;
        engine::Text** field;
    };
    // The object is checked before its Text, so a misspelt ref is reported as missing and not as
    // an object without text.
    for (const TextRef& r :
         {TextRef{"txlScore", &m.txlScore}, TextRef{"txWScore", &m.txWScore}, TextRef{"txScore", &m.txScore},
          TextRef{"txMoney", &m.txMoney}, TextRef{"txlevelPanelStart", &m.txlevelPanelStart}})
        if (!Need(ui.Ref(r.ref), r.ref, error) ||
            !NeedPart(*r.field = ui.RefText(r.ref), r.ref, "Text", error))
            return false;
    const char* switches[] = {"music[0]", "music[1]"};
    for (size_t i = 0; i < 2; ++i)
        if (!Need(ui.Ref(switches[i]), switches[i], error) ||
            !NeedPart(m.music[i] = ui.RefImage(switches[i]), switches[i], "Image", error))
            return false;

    const std::filesystem::path pictures = dir / "hud_pictures.json";
    std::ifstream in(pictures);
    // A file that can't be opened becomes a null value and a malformed one a discarded value;
    // neither is an object, so one check covers both.
    Json j = in ? Json::parse(in, nullptr, false) : Json();
    if (!j.is_object()) {
        error = pictures.string() + ": cannot be read as a JSON object";
        return false;
    }
    // The counts must match the sizes of the manager's arrays, since only raw pointers are passed;
    // the first list that fails stops the rest and leaves its own message.
    return Pictures(j, "sprSound", 2, m.sprSound.data(), pictures, error) &&
           Pictures(j, "sprMusic", 2, m.sprMusic.data(), pictures, error) &&
           Pictures(j, "sprGadget", 3, m.sprGadget.data(), pictures, error);
}

void RegisterHudTestScene(engine::SceneManager& scenes) {
    scenes.Register("HudTest", [](engine::Engine& e) {
        std::string error;
        // A broken data file is a defect of the data: say where, and leave what was built.
        if (!BuildHudTest(e, error)) e.GetLog().Write("HudTest: " + error);
    });
}

}  // namespace game
