// Prefabs, the fields they fill and the pools they stock: a value of every kind read from data and
// printed back, broken prefabs reported by file and JSON path without building anything, references
// resolved after the tree exists, and a pool that hands members out and takes them back in turn.

#include <gtest/gtest.h>

#include <string>

#include "engine/data/field_io.h"
#include "engine/data/published.h"
#include "engine/physics/collider2d.h"
#include "engine/scene/component.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/pool.h"
#include "engine/scene/prefab.h"
#include "engine/scene/world.h"
#include "support/fixture.h"

namespace {

using engine::GameObject;

// The names in kMoods stand in the same order as the enumerators, so a value's number is also the
// index of its name. A new mood needs an entry in both places at the same position.
enum class Mood { Calm, Alert };
constexpr std::array<std::string_view, 2> kMoods{"Calm", "Alert"};

/// A component with one field of every kind data can write.
class Gadget : public engine::Component {
public:
    bool on = false;
    int count = 0;
    float speed = 0;
    std::string label;
    engine::Vector2 size{};
    engine::Vector3 spot{};
    engine::Color tint{};
    std::vector<float> stops;
    std::vector<engine::Vector3> path;
    std::array<std::string, 2> pictures;
    std::array<uint32_t, 2> masks{};
    Mood mood = Mood::Calm;
    engine::Transform* probe = nullptr;
    engine::BoxCollider2D* box = nullptr;
    std::vector<GameObject*> parts;
    // Counts wakes instead of flagging them, so a test can tell "not yet" from "once" and "once"
    // from "twice".
    int awakened = 0;

    void Awake() override { ++awakened; }
    // The one list of fields behind loading a prefab, printing a value and writing one from a
    // script. A field left out here is unknown to all three, and the order is the one in which an
    // unknown-field message lists the names.
    void Inspect(engine::Inspector& in) override {
        in.Field("on", on);
        in.Field("count", count);
        in.Field("speed", speed);
        in.Field("label", label);
        in.Field("size", size);
        in.Field("spot", spot);
        in.Field("tint", tint);
        in.Field("stops", stops);
        in.Field("path", path);
        in.Field("pictures", pictures);
        // The elements are plain uint32_t, so they go through Masks to be read and printed as
        // layer names. An entry is one name or a list of names joined into one mask.
        in.Masks("masks", masks);
        in.Choice("mood", mood, kMoods);
        in.Ref("probe", probe);
        in.Ref("box", box);
        in.RefList("parts", parts);
        // Passes a computed number with no variable behind it. It can be printed, but both a
        // prefab and a script are refused when they try to set it.
        in.Value("parts_count", static_cast<int>(parts.size()));
    }
};

class PrefabTest : public ::testing::Test {
protected:
    // Registers the type under the name prefabs use for it. This has to happen before any Parse,
    // or "Gadget" would be reported as a component nobody knows.
    PrefabTest() { f.e.Components().Register<Gadget>(); }

    // Parses inside a scene build, so every call also loads a fresh scene. The text comes from the
    // argument; the file name only serves as the prefix of error messages. On a fault the result
    // is null and error holds the reason.
    std::shared_ptr<const engine::Prefab> Parse(const std::string& text, std::string& error) {
        std::shared_ptr<const engine::Prefab> p;
        f.Load([&](engine::World& w) { p = engine::Prefab::Parse(w, text, "prefabs/gadget.json", error); });
        return p;
    }
    // Reads a field the way a tool would: the reader is handed to Inspect and picks out the one
    // name it was made for. The Found check makes a misspelt name fail as such and not as a wrong
    // value.
    std::string Get(Gadget& g, const char* field) {
        engine::FieldReader reader(field);
        g.Inspect(reader);
        EXPECT_TRUE(reader.Found()) << field;
        return reader.Value();
    }

    testing_support::EngineFixture f;
};

// References are paths from the prefab's root: "." is the root itself, "Probe/Tip" a grandchild,
// and ".#1" the second matching component on the root, counted from 0. Null is allowed as an entry
// in a list of references.
const char* kGadget = R"({
  "name": "Gadget", "tag": "Tool", "layer": "Ground", "position": [1, 2, 3],
  "components": [
    {"type": "Gadget", "on": true, "count": 7, "speed": 2.5, "label": "lift \"A\"", "size": [0.5, 1.5],
     "spot": [1, -2, 3], "tint": "#ff8000c0", "stops": [0, -2.882, -5.764],
     "path": [[1, 2, 3], [4, 5, 6]], "pictures": ["a.svg", "b.svg"], "masks": ["Ground", ["Elevator", "Wall"]],
     "mood": "Alert", "probe": "Probe", "box": ".#1", "parts": [".", "Probe/Tip", null]},
    {"type": "BoxCollider2D", "size": [1, 1]},
    {"type": "BoxCollider2D", "size": [2, 3], "isTrigger": true}
  ],
  "children": [{"name": "Probe", "position": [0, 1, 0], "children": [{"name": "Tip", "active": false}]}]
})";

TEST_F(PrefabTest, EveryKindOfValueReadsFromDataAndPrintsBack) {
    std::string error;
    auto prefab = Parse(kGadget, error);
    ASSERT_TRUE(prefab) << error;
    GameObject* o = prefab->Instantiate(f.world(), nullptr, error);
    ASSERT_NE(o, nullptr) << error;
    auto* g = o->GetComponent<Gadget>();
    ASSERT_NE(g, nullptr);
    // The printed form differs from the JSON: vectors use round brackets, text inside lists loses
    // its quotes, joined layers are separated by a bar, and references become full paths from the
    // scene's top.
    const std::pair<const char*, const char*> printed[] = {
        {"on", "true"},
        {"count", "7"},
        {"speed", "2.5"},
        {"label", "lift \"A\""},
        {"size", "(0.5, 1.5)"},
        {"spot", "(1, -2, 3)"},
        {"tint", "#ff8000c0"},
        {"stops", "[0, -2.882, -5.764]"},
        {"path", "[(1, 2, 3), (4, 5, 6)]"},
        {"pictures", "[a.svg, b.svg]"},
        {"masks", "[Ground, Elevator | Wall]"},
        {"mood", "Alert"},
        {"probe", "/Gadget/Probe"},
        {"parts", "[/Gadget, /Gadget/Probe/Tip, null]"},
        {"parts_count", "3"},
    };
    for (const auto& [field, value] : printed) EXPECT_EQ(Get(*g, field), value) << field;
    // "#1" picks the second collider of the object, not the first.
    EXPECT_EQ(g->box, dynamic_cast<engine::BoxCollider2D*>(o->Components()[2].get()));
    // Only the second collider in the data is a trigger, so this also shows that its fields were
    // not mixed up with those of the first.
    EXPECT_TRUE(g->box->IsTrigger());
    EXPECT_EQ(o->Tag(), "Tool");
    EXPECT_EQ(o->transform().Position(), (engine::Vector3{1, 2, 3}));

    // And a script writes each kind back through the same list.
    const std::pair<const char*, const char*> written[] = {
        {"count", "9"}, {"label", "\"two words\""}, {"spot", "[0, 0, 1]"}, {"mood", "\"Calm\""},
        {"masks", "[\"Wall\", []]"}, {"probe", "\"/Gadget/Probe/Tip\""}, {"parts", "[]"},
    };
    for (const auto& [field, json] : written) {
        ASSERT_TRUE(engine::WriteField(*g, field, engine::ScriptValue(json), error)) << field << ": " << error;
    }
    EXPECT_EQ(g->count, 9);
    EXPECT_EQ(g->label, "two words");
    EXPECT_EQ(g->mood, Mood::Calm);
    // An empty inner list is a valid mask with no layers, printed as "none". The write replaces
    // both entries and does not add to the old ones.
    EXPECT_EQ(Get(*g, "masks"), "[Wall, none]");
    EXPECT_EQ(Get(*g, "probe"), "/Gadget/Probe/Tip");
    EXPECT_TRUE(g->parts.empty());
    EXPECT_FALSE(engine::WriteField(*g, "parts_count", 4, error));
    EXPECT_NE(error.find("read-out"), std::string::npos) << error;
}

// Each text holds a single mistake, so the message can be tied to it. The cases cover types, field
// names, number ranges, choices, layers, references and list lengths.
TEST_F(PrefabTest, BrokenPrefabsNameFileAndPathAndBuildNothing) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Indexes in the expected paths count from 0: masks[1][0] is the first name in the second
    // mask. The path leads to the innermost value at fault, so an author can find it in a nested
    // file.
    const Case cases[] = {
        {R"({"name": "G", "components": [{"type": "Gizmo"}]})", "components[0].type: no component is called \"Gizmo\""},
        {R"({"name": "G", "components": [{"type": "Gadget", "cont": 1}]})",
         "components[0].cont: unknown field; Gadget has on, count,"},
        {R"({"name": "G", "components": [{"type": "Gadget", "count": 1.5}]})", "components[0].count: expected a whole number"},
        {R"({"name": "G", "components": [{"type": "Gadget", "speed": 1e39}]})", "components[0].speed: must be between -1000000 and 1000000"},
        {R"({"name": "G", "components": [{"type": "BoxCollider2D", "size": [0, 1]}]})",
         "components[0].size: expected a width and height of at least 0.01"},
        {R"({"name": "G", "components": [{"type": "Gadget", "mood": "Sad"}]})",
         "components[0].mood: expected one of \"Calm\", \"Alert\""},
        {R"({"name": "G", "components": [{"type": "Gadget", "masks": ["Ground", ["Lift"]]}]})",
         "components[0].masks[1][0]: no layer is called \"Lift\""},
        {R"({"name": "G", "components": [{"type": "Gadget", "parts_count": 2}]})", "components[0].parts_count: is a read-out"},
        {R"({"name": "G", "children": [{"name": "C", "components": [{"type": "Gadget", "probe": "Nowhere"}]}]})",
         "children[0].components[0].probe: no object at \"Nowhere\""},
        {R"({"name": "G", "components": [{"type": "Gadget", "box": "."}]})", "components[0].box: \".\" has no BoxCollider2D"},
        {R"({"name": "G", "layer": "Roof"})", "layer: no layer is called \"Roof\""},
        {R"({"name": "G", "children": [{"nme": "C"}]})", "children[0].nme: unknown field"},
        {R"({"name": "G", "components": [{"type": "Gadget", "pictures": ["one"]}]})",
         "components[0].pictures: expected a list of 2 texts"},
    };
    for (const Case& c : cases) {
        std::string error;
        // Taken before the parse so that the count after the frame shows whether a trial build
        // left objects behind.
        const size_t before = f.world().Objects().size();
        EXPECT_FALSE(Parse(c.text, error)) << c.text;
        // Searching backwards from position 0 can match only at the very start, so this requires
        // the message to begin with the file name.
        EXPECT_EQ(error.rfind("prefabs/gadget.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << "\n  got: " << error;
        f.Frames(1);  // the trial build's holder goes at the end of the frame
        EXPECT_EQ(f.world().Objects().size(), before) << c.text;
    }
}

TEST_F(PrefabTest, ReferencesMayPointForwardAndNothingWakesUntilTheTreeIsWhole) {
    // Both references name children that come later in the text. They cannot be resolved while the
    // root's components are being read, only once the children exist.
    const char* text = R"({"name": "G", "components": [{"type": "Gadget", "probe": "Later", "parts": ["Later/Deep"]}],
        "children": [{"name": "Later", "children": [{"name": "Deep"}]}]})";
    std::string error;
    auto prefab = Parse(text, error);
    ASSERT_TRUE(prefab) << error;
    GameObject* o = prefab->Instantiate(f.world(), nullptr, error);
    ASSERT_NE(o, nullptr) << error;
    auto* g = o->GetComponent<Gadget>();
    ASSERT_NE(g->probe, nullptr);
    EXPECT_EQ(g->probe->gameObject().Name(), "Later");
    ASSERT_EQ(g->parts.size(), 1u);
    EXPECT_EQ(g->parts[0]->Name(), "Deep");
    // Exactly one wake for the finished copy: resolving references after the components were made
    // must not wake it a second time.
    EXPECT_EQ(g->awakened, 1);
}

// A pool's size is a count of copies made at build time: out of range it is a fault of the file.
TEST_F(PrefabTest, APoolSizeOutsideWhatAShooterCouldUseIsAFault) {
    // The accepted sizes run from 0 to 256 inclusive; -1 and 257 test the first value beyond each
    // end. The size is text because it is pasted into the JSON as a bare number.
    const struct {
        const char* size;
        bool ok;
    } cases[] = {{"0", true}, {"6", true}, {"256", true}, {"-1", false}, {"257", false}, {"100000", false}};
    for (const auto& c : cases) {
        std::string error;
        auto prefab = Parse(
            std::string(R"({"name": "Gun", "components": [{"type": "Pool", "prefab": "money", "size": )") +
                c.size + "}]}",
            error);
        EXPECT_EQ(prefab != nullptr, c.ok) << c.size << ": " << error;
        if (!c.ok) {
            EXPECT_NE(error.find("prefabs/gadget.json: components[0].size: "), std::string::npos) << error;
        }
    }
}

TEST_F(PrefabTest, APoolHandsOutItsFirstIdleMemberAndTakesItBackLast) {
    std::string error;
    auto prefab = Parse(R"({"name": "Shot", "components": [{"type": "Gadget"}]})", error);
    ASSERT_TRUE(prefab) << error;
    GameObject& holder = f.world().CreateObject("Pool");
    for (int i = 0; i < 3; ++i) {
        // Built switched off under the holder. An active member would wake at once and would not
        // count as idle.
        GameObject* m = prefab->Instantiate(f.world(), &holder, error, /*active=*/false);
        ASSERT_NE(m, nullptr) << error;
        m->SetName("Shot" + std::to_string(i));
    }
    // Made without a prefab or size, so the pool works with the children already under its object,
    // in child order.
    auto& pool = holder.AddComponent<engine::Pool>();
    f.Frames(1);
    // Members sleep until they are taken: Awake runs at the first activation.
    EXPECT_EQ(holder.transform().GetChild(0)->gameObject().GetComponent<Gadget>()->awakened, 0);

    // Counted once the members exist, as the baseline for showing that taking and returning reuse
    // objects.
    const size_t objects = f.world().Objects().size();
    GameObject* first = pool.Take();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name(), "Shot0");
    first->SetActive(true);
    first->transform().SetParent(nullptr);  // a bullet leaves its pool while it flies
    EXPECT_EQ(first->GetComponent<Gadget>()->awakened, 1);
    // Shot0 has left the holder, so Shot1 is now the first idle child. Take only hands it out: as
    // it is not switched on here, it stays idle and the later Take returns it again.
    EXPECT_EQ(pool.Take()->Name(), "Shot1");

    // Switches the member off and puts it back under the holder at the end, which makes the order
    // Shot1, Shot2, Shot0.
    pool.Return(*first);
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_EQ(&holder.transform().GetChild(2)->gameObject(), first);  // back as the last child
    // A member used without leaving the pool goes to the back of the line too.
    GameObject* second = pool.Take();
    EXPECT_EQ(second->Name(), "Shot1");
    second->SetActive(true);
    pool.Return(*second);
    EXPECT_EQ(&holder.transform().GetChild(2)->gameObject(), second);
    // Returning Shot1 moved it behind Shot0, so the order is Shot2, Shot0, Shot1. Going to the
    // back spreads use over all members instead of reusing the same one.
    EXPECT_EQ(pool.Take()->Name(), "Shot2");

    // Taking all three out: the pool is empty and says so; nothing was created or destroyed.
    for (int i = 0; i < 3; ++i) {
        GameObject* m = pool.Take();
        ASSERT_NE(m, nullptr);
        // Switching on is what marks a member as taken. Without it the next Take would return the
        // same object and the pool would never run out.
        m->SetActive(true);
    }
    EXPECT_EQ(pool.Take(), nullptr);
    f.Frames(2);
    EXPECT_EQ(f.world().Objects().size(), objects);
}

TEST_F(PrefabTest, APoolFillsItselfFromItsPrefabWhileTheSceneIsBuilt) {
    engine::Pool* pool = nullptr;
    f.Load([&](engine::World& w) {
        // The pool is given a prefab name and a size, and the checks after Load find all four
        // members already there, idle and switched off.
        pool = &w.CreateObject("Coins").AddComponent<engine::Pool>("money", 4);
    });
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->transform().ChildCount(), 4);
    EXPECT_EQ(pool->Idle(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(pool->transform().GetChild(i)->gameObject().ActiveSelf());

    // A pool under a switched-off object never wakes; its builder fills it so play need not.
    GameObject& off = f.world().CreateObject("Off");
    off.SetActive(false);
    auto& purse = f.world().CreateObject("Purse", &off).AddComponent<engine::Pool>("money", 3);
    EXPECT_EQ(purse.transform().ChildCount(), 0);
    // Starts from the inactive object and reaches the pool below it, doing by call what the pool's
    // own wake would have done.
    engine::FillPools(off);
    EXPECT_EQ(purse.Idle(), 3);
    engine::FillPools(off);  // filling twice makes nothing more
    EXPECT_EQ(purse.transform().ChildCount(), 3);

    engine::Pool* broken = nullptr;
    // Marks the place in the log, so that only lines written by the broken scene are counted.
    const uint64_t before = f.e.GetLog().NextIndex();
    f.Load(
        [&](engine::World& w) {
            // Both pools ask for the same missing prefab. The single line names the first,
            // "Nothing", and the second adds none.
            broken = &w.CreateObject("Nothing").AddComponent<engine::Pool>("no_such", 3);
            w.CreateObject("Nothing2").AddComponent<engine::Pool>("no_such", 3);
        },
        "Broken");
    // A pool that could not be filled behaves like one with everything taken: Take gives null, so
    // callers need just one check for both.
    EXPECT_EQ(broken->Take(), nullptr);
    // One line for the file however many pools ask for it; the scene plays on, but the run has a
    // fault to end with.
    const std::vector<std::string> lines = f.e.GetLog().Since(before);
    ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("Nothing: pool stays empty: "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("no_such.json: cannot open file"), std::string::npos) << lines[0];
    // The line is kept as the run's first fault, while StopsPlay stays false: the failure is
    // recorded without halting the game.
    EXPECT_EQ(f.e.GetLog().FirstFault(), lines[0]);
    EXPECT_FALSE(f.e.GetLog().StopsPlay());
}

}  // namespace
