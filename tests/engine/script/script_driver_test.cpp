// The headless script language: every command, the read-out formats, and bad lines.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/published.h"
#include "engine/data/settings_store.h"
#include "engine/scene/component.h"
#include "engine/script/script_driver.h"
#include "engine/ui/button.h"
#include "support/fixture.h"
#include "support/script_run.h"

namespace {

// Drives the engine's script language from text to printed output, first in-process and then
// through the real executable. The fixture registers two small scenes built from the components
// Counter and Holder, and its Script helper feeds text to a new ScriptDriver and returns the exit
// code with both output streams. The engine outlives each driver, so settings and input written by
// one script can be seen after it, while a scene command at the top of a script rebuilds the
// objects. The AppTest cases start separate processes, where only the data folder can carry state
// from one to the next. Expected texts are mostly compared whole, so a change of wording or number
// format in the driver shows up here.
class Counter : public engine::Component {
public:
    int presses = 0;
    float speed = 2.5f;
    std::string label = "lift A";
    // Field entries can be written by a script, Value entries are read-outs that set refuses. The
    // order of the calls is visible outside: error messages and list print the names as presses,
    // speed, label, moving, stop, so reordering them breaks expected texts further down.
    void Inspect(engine::Inspector& in) override {
        in.Field("presses", presses);
        in.Field("speed", speed);
        in.Field("label", label);
        // Needs two presses to turn true, which is why the command test presses BtnCount twice
        // before it reads this.
        in.Value("moving", presses > 1);
        in.Value("stop", engine::Vector3{0, -0.81f, -4});
        in.Operation("BtnCount", [this] { ++presses; });
    }
};

// One field of every kind a script can write, and a clock that changes the scene as frames pass.
class Holder : public engine::Component {
public:
    // The names in kModes stand in the order of these values, Idle at 0 and Run at 1. Keep the two
    // in step when adding a mode.
    enum class Mode { Idle, Run };
    static constexpr std::array<std::string_view, 2> kModes{"Idle", "Run"};
    bool on = false;
    int count = 0;
    float speed = 0;
    std::string name;
    engine::Vector3 spot{};
    engine::Color tint{};
    std::vector<float> stops;
    std::vector<std::string> tags;
    // A plain pointer to an object of the scene, not owned here. A script sets it by path, and the
    // text null clears it.
    engine::GameObject* target = nullptr;
    std::vector<engine::Transform*> marks;
    Mode mode = Mode::Idle;
    // Counts this component's updates. It starts at 0 with each load of the scene, so scripts use
    // it as a clock that does not depend on earlier runs.
    int ticks = 0;
    void Update() override {
        ++ticks;
        // Uses == rather than >=, so each event happens on a single frame. The tests depend on
        // both numbers: waiting for Late ends with ticks at 20, and waiting for Score = 500 ends
        // with ticks at 25.
        if (ticks == 20) gameObject().world().CreateObject("Late").AddComponent<Counter>();
        if (ticks == 25) Prefs().SetInt("Score", 500);
    }
    // The order matters here too: the message for an unknown Holder field lists all these names in
    // sequence, and the reaction test compares it in full.
    void Inspect(engine::Inspector& in) override {
        in.Field("on", on);
        in.Field("count", count);
        in.Field("speed", speed);
        in.Field("name", name);
        in.Field("spot", spot);
        in.Field("tint", tint);
        in.Field("stops", stops);
        in.Field("tags", tags);
        in.Ref("target", target);
        in.RefList("marks", marks);
        in.Choice("mode", mode, kModes);
        in.Value("ticks", ticks);
    }
};

// Result of an in-process run, with the two streams kept apart so a test can check that an error
// went to err and nothing reached out. The executable tests use testing_support::ScriptRun
// instead, whose out holds what the command printed.
struct ScriptRun {
    int code;
    std::string out, err;
};

class ScriptDriverTest : public ::testing::Test, public testing_support::EngineFixture {
protected:
    void SetUp() override {
        // The position in this list is what Scene.index reads, so Panel is 1. Fields is left out
        // of the list and is still loaded by name, because it is registered below.
        e.Scenes().SetBuildList({"Opening", "Panel"});
        e.Scenes().Register("Panel", [](engine::Engine& eng) {
            auto& w = eng.GetWorld();
            auto& manager = w.CreateObject("Manager");
            Counter& c = manager.AddComponent<Counter>();
            auto& ui = w.CreateObject("UI");
            // The button is tied to the operation by its name, the same text that Counter passes
            // to in.Operation and that a script gives to press.
            w.CreateObject("CountButton", &ui).AddComponent<engine::Button>(&c, "BtnCount");
            auto& hidden = w.CreateObject("Hidden", &ui);
            hidden.AddComponent<engine::Button>(&c, "BtnHidden");
            // An inactive button does not count as a control for press, so press BtnHidden reports
            // that nothing active is bound. The object can still be found by path, which lets
            // active and list show its state.
            hidden.SetActive(false);
        });
        e.Scenes().Register("Fields", [](engine::Engine& eng) {
            auto& w = eng.GetWorld();
            auto& manager = w.CreateObject("Manager");
            manager.AddComponent<Holder>();
            // Sits below the object that carries Holder, so the reference tests can name it as
            // plain Eye, while Other and its child need a path from the root.
            w.CreateObject("Eye", &manager);
            // Off the origin, so a mix-up of world and local positions shows.
            auto& other = w.CreateObject("Other");
            other.transform().SetLocalPosition({10, 0, 0});
            w.CreateObject("Child", &other);
        });
    }
    ScriptRun Script(const std::string& text) {
        std::istringstream in(text);
        std::ostringstream out, err;
        // A new driver for each call, over the one engine of the fixture. Line numbers start again
        // at 1, but settings written by an earlier call in the same test are still there.
        engine::ScriptDriver driver(e, out, err);
        // The name given here is only a label for messages, as in test.script:3:, and no such file
        // is opened.
        int code = driver.Run(in, "test.script");
        return {code, out.str(), err.str()};
    }
};

TEST_F(ScriptDriverTest, EveryCommandDoesItsJobAndPrintsOneLinePerReadOut) {
    // The script mixes in cases that must not end the run: a press that finds no control prints a
    // line and goes on, and a missing key reads false. A # outside quotes starts a comment, inside
    // quotes it is text. Nothing after quit runs, so getint Never must leave no line in the
    // output.
    ScriptRun r = Script(R"(# a comment line
scene Panel
seed 9
setint Level 3          # trailing comment
setstr Name  Agent Smith
setstr Quoted "  spaced # not a comment "
getint Level
getstr Name
getstr Quoted
haskey Level
haskey Nope
press BtnCount
press BtnCount
press BtnHidden
get Counter.presses
get Counter.speed
get Counter.label
get Counter.moving
get Manager:Counter.stop
get Manager:Transform.position
get Scene.name
get Scene.index
active UI/Hidden
active UI/CountButton
joystick -1 0.5
seconds 0.5
get Time.frameCount
get Time.timeScale
deleteall
haskey Level
quit
getint Never
)");
    EXPECT_EQ(r.code, 0) << r.err;
    // Commands that only write, such as seed, setint and a press that worked, print nothing. In
    // the frame count, seconds 0.5 accounts for 30 frames, the same rate the until test shows when
    // ticks go from 40 to 70 in half a second. The last line reads false because deleteall removed
    // Level after it had read true.
    EXPECT_EQ(r.out,
              "Level = 3\n"
              "Name = Agent Smith\n"
              "Quoted =   spaced # not a comment \n"
              "Level = true\n"
              "Nope = false\n"
              "press BtnHidden: no active control is bound to it\n"
              "Counter.presses = 2\n"
              "Counter.speed = 2.5\n"
              "Counter.label = lift A\n"
              "Counter.moving = true\n"
              "Manager:Counter.stop = (0, -0.81, -4)\n"
              "Manager:Transform.position = (0, 0, 0)\n"
              "Scene.name = Panel\n"
              "Scene.index = 1\n"
              "UI/Hidden = false\n"
              "UI/CountButton = true\n"
              "Time.frameCount = 31\n"
              "Time.timeScale = 1\n"
              "Level = false\n");
    // The stick position is engine state, so it still holds after the driver that set it is gone.
    EXPECT_FLOAT_EQ(e.Input().Horizontal(), -1.0f);
    EXPECT_FLOAT_EQ(e.Input().Vertical(), 0.5f);
}

TEST_F(ScriptDriverTest, LogPrintsOnlyTheLinesWrittenSinceTheLastLog) {
    ScriptRun r = Script("scene Panel\nlog\nscene Nowhere\n");
    EXPECT_EQ(r.code, engine::ScriptDriver::kBadLine);
    e.GetLog().Write("first");
    // The order of the steps is the point of the test. "first" is written before the driver exists
    // and is not printed; "second" is written after it is built but before Run, and is. So the
    // driver notes its place in the log when it is constructed, not when it starts running. The
    // second log command has nothing new and prints nothing.
    std::istringstream in("log\nlog\n");
    std::ostringstream out, err;
    engine::ScriptDriver driver(e, out, err);
    e.GetLog().Write("second");
    EXPECT_EQ(driver.Run(in, "x"), 0);
    EXPECT_EQ(out.str(), "second\n");
}

TEST_F(ScriptDriverTest, ABadLineStopsTheRunWithItsNumberAndAClearMessage) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Some pairs sit close together on purpose. With "= 1 -2" the last word is a finite number, so
    // it is taken as a time and refused as out of range; with "= 1 -inf" it is not finite, so it
    // becomes part of the value and the wait runs its 30 s. Likewise a missing object is waited
    // for, since it may appear later, but an unknown field on a component that is there fails at
    // once.
    const Case cases[] = {
        {"jump", "unknown command \"jump\""},
        {"frames ten", "frames: \"ten\" is not a whole number from 0 to 100000000"},
        {"frames", "frames: expected a number of frames"},
        {"setint Level 3000000000",
         "setint: \"3000000000\" is not a whole number from -2147483648 to 2147483647"},
        {"joystick 2 0", "joystick: \"2\" is not a number from -1 to 1"},
        {"get Counter", "get: expected Component.field, got \"Counter\""},
        {"get Counter.nothing",
         "get: Counter has no field \"nothing\"; its fields are presses, speed, label, moving, stop"},
        {"get Sc_Missing.field", "get: no active Sc_Missing in the scene"},
        {"get UI/Nope/Deeper:Counter.presses",
         "get: no object at \"UI/Nope/Deeper\"; \"UI\" has children CountButton, Hidden"},
        {"get Nope:Counter.presses", "get: no object at \"Nope\"; the scene's roots are Manager, UI"},
        {"get UI/Hidden/Deeper:Counter.presses",
         "get: no object at \"UI/Hidden/Deeper\"; \"UI/Hidden\" has no children"},
        {"get UI/CountButton:Counter.presses",
         "get: \"UI/CountButton\" has no Counter; its components are Transform, Button"},
        {"get Manager:Transform.pos",
         "get: Transform has no field \"pos\"; its fields are position, localPosition, eulerAngles, "
         "localScale"},
        {"get Transform.position", "get: a Transform is named through its object: PATH:Transform.position"},
        {"active No/Such", "active: no object at \"No/Such\"; the scene's roots are Manager, UI"},
        {"list UI/Gone", "list: no object at \"UI/Gone\"; \"UI\" has children CountButton, Hidden"},
        {"set Counter.moving true", "set: Counter.moving is a read-out and cannot be set"},
        {"set Counter.nothing 1",
         "set: Counter has no field \"nothing\"; its fields are presses, speed, label, moving, stop"},
        {"set Counter.presses many", "set: presses: expected a whole number"},
        {"set Counter.presses", "set: expected [PATH:]Component.field and a value"},
        {"set Manager:Transform.position [1, 2]", "set: Transform.position: expected 3 numbers"},
        {"set Manager:Transform.size [1, 2, 3]",
         "set: Transform has no field \"size\"; its fields are position, localPosition, eulerAngles, "
         "localScale"},
        {"until Counter.presses 3", "until: expected WHAT = VALUE [SECONDS]"},
        {"until Counter.presses = 1 -2", "until: \"-2\" is not a number of seconds from 0 to 1000000"},
        // A time that is not a finite number is no time at all: it joins the value, and the wait
        // keeps its 30 s rather than running for ever.
        {"until Counter.presses = 1 nan",
         "until: Counter.presses still reads 0 after 30 s (waiting for 1 nan)"},
        {"until Counter.presses = 1 inf",
         "until: Counter.presses still reads 0 after 30 s (waiting for 1 inf)"},
        {"until Counter.presses = 1 -inf",
         "until: Counter.presses still reads 0 after 30 s (waiting for 1 -inf)"},
        // A field the component does not publish will never appear: no point waiting 30 s for a typo.
        {"until Counter.nothing = 1",
         "until: Counter has no field \"nothing\"; its fields are presses, speed, label, moving, stop"},
        {"until active UI/Hidden = true 0.1",
         "until: active UI/Hidden still reads false after 0.1 s (waiting for true)"},
        {"until Counter.label = \"lift B\" 0.1",
         "until: Counter.label still reads lift A after 0.1 s (waiting for lift B)"},
        {"until UI/Late:Counter.presses = 1 0.1",
         "until: UI/Late:Counter.presses could not be read after 0.1 s (waiting for 1): no object at "
         "\"UI/Late\"; "
         "\"UI\" has children CountButton, Hidden"},
        {"setstr Name \"open", "unclosed quote"},
        {"scene Nowhere", "scene: no scene named \"Nowhere\""},
        {"screenshot a.png", "screenshot: this build has no renderer to draw with"},
        {"key", "key: expected one key name, such as Return, Escape, Down or shift+A"},
        {"key Nokey", "key: \"Nokey\" is not a key name (SDL's names: Return, Escape, Up, A, 1 …)"},
        {"key hyper+A", "key: \"hyper+A\" is not a key name (SDL's names: Return, Escape, Up, A, 1 …)"},
        {"pad a b", "pad: expected one button name, such as a, b, start or dpdown"},
        {"pad z",
         "pad: \"z\" is not a button name (a, b, x, y, back, start, dpup, dpdown, dpleft, dpright …)"},
    };
    for (const Case& c : cases) {
        ScriptRun r = Script(std::string("scene Panel\n\n") + c.line + "\ngetint After\n");
        EXPECT_EQ(r.code, engine::ScriptDriver::kBadLine) << c.line;
        // Compares the whole error stream, so a second message or a missing line end fails as
        // well.
        EXPECT_EQ(r.err, std::string("test.script:3: ") + c.message + "\n") << c.line;
        EXPECT_EQ(r.out.find("After"), std::string::npos) << "the run stops at the bad line: " << c.line;
    }
}

TEST(ScriptNumbersTest, OnlyFiniteNumbersAreReadAndARefusedOneLeavesTheValueAlone) {
    struct Case {
        const char* text;
        bool read;
        double value;  // what the variable holds afterwards
    };
    // A refusal covers words for non-finite values, trailing characters as in "2.5s", empty text,
    // and "1e999", which is written as a number but is too large for a double.
    const Case cases[] = {
        {"2.5", true, 2.5}, {"-0.25", true, -0.25}, {"1e3", true, 1000},     {"nan", false, 7},
        {"-nan", false, 7}, {"inf", false, 7},      {"-infinity", false, 7}, {"1e999", false, 7},
        {"2.5s", false, 7}, {"", false, 7},
    };
    for (const Case& c : cases) {
        // 7 appears in none of the texts, so finding it afterwards proves that a refused text did
        // not write to the variable.
        double v = 7;
        EXPECT_EQ(engine::ScriptDriver::ParseReal(c.text, v), c.read) << c.text;
        // Exact comparison is fine here, because 2.5, -0.25, 1000 and 7 are all held exactly by a
        // double.
        EXPECT_EQ(v, c.value) << c.text;
    }
}

// A line is held whole before it runs, so a source without line ends (a device, a file of zeros)
// would be read until memory ran out: a line is held to kMaxLineLength characters.
TEST_F(ScriptDriverTest, ALineLongerThanTheLimitStopsTheRunBeforeItIsHeldWhole) {
    const size_t limit = engine::ScriptDriver::kMaxLineLength;
    ScriptRun atLimit =
        Script("scene Panel\n#" + std::string(limit - 1, 'x') + "\nsetint After 1\ngetint After\n");
    EXPECT_EQ(atLimit.code, engine::ScriptDriver::kOk) << atLimit.err;
    EXPECT_EQ(atLimit.out, "After = 1\n");
    // One letter more than before, so the line is one character over the limit. The limit applies
    // to comments too, and the run stops before getint After can print.
    ScriptRun over = Script("scene Panel\n#" + std::string(limit, 'x') + "\ngetint After\n");
    EXPECT_EQ(over.code, engine::ScriptDriver::kBadLine);
    EXPECT_EQ(over.err, "test.script:2: a line longer than 65536 characters\n");
    EXPECT_EQ(over.out, "");
    // The last line needs no line end.
    ScriptRun last = Script("scene Panel\nsetint After 2\ngetint After");
    EXPECT_EQ(last.out, "After = 2\n");
}

TEST_F(ScriptDriverTest, SetThenGetPrintsBackEveryKindOfValue) {
    struct Case {
        const char* field;
        const char* value;
        const char* printed;
    };
    // Every case loads Fields anew, so none depends on a value set by the one before. The position
    // case shows why Other sits at x = 10: setting Child's world position to (1, 2, 3) means a
    // local position of (-9, 2, 3). Had set stored it as local while get read the world, the
    // output would be (11, 2, 3).
    const Case cases[] = {
        {"Holder.on", "true", "true"},
        {"Holder.count", "-7", "-7"},
        {"Manager:Holder.count", "12", "12"},
        {"Holder.speed", "2.25", "2.25"},
        {"Holder.name", "bare", "bare"},
        {"Holder.name", "\"two words\"", "two words"},
        {"Holder.name", "\"3\"", "3"},  // quoted, a number stays a text
        {"Holder.spot", "[1, -2.5, 3]", "(1, -2.5, 3)"},
        {"Holder.spot", "(4, 5, 6)", "(4, 5, 6)"},      // what get printed, pasted back
        {"Holder.tint", "\"#ff800040\"", "#ff800040"},  // quoted, or # would start a comment
        {"Holder.stops", "[0.5, 1, 2]", "[0.5, 1, 2]"},
        {"Holder.tags", "[\"a b\", \"c\"]", "[a b, c]"},
        {"Holder.target", "/Other/Child", "/Other/Child"},
        {"Holder.target", "Eye", "/Manager/Eye"},  // below the component's own object
        {"Holder.target", "null", "null"},
        {"Holder.marks", "[\"/Other\", \"Eye\"]", "[/Other, /Manager/Eye]"},
        {"Holder.mode", "Run", "Run"},
        {"Other/Child:Transform.position", "[1, 2, 3]", "(1, 2, 3)"},
        {"Other/Child:Transform.localPosition", "(0, -1, 2)", "(0, -1, 2)"},
        {"Other/Child:Transform.localScale", "[2, 2, 1]", "(2, 2, 1)"},
        {"Other/Child:Transform.eulerAngles", "[0, 90, 0]", "(0, 90, 0)"},
    };
    for (const Case& c : cases) {
        ScriptRun r =
            Script(std::string("scene Fields\nset ") + c.field + " " + c.value + "\nget " + c.field + "\n");
        EXPECT_EQ(r.code, 0) << c.field << " " << c.value << ": " << r.err;
        // Only get prints. Its format differs from what set takes for some kinds: vectors come
        // back in round brackets, texts without quotes, and object references as full paths from
        // the root.
        EXPECT_EQ(r.out, std::string(c.field) + " = " + c.printed + "\n") << c.value;
    }
}

TEST_F(ScriptDriverTest, UntilWaitsForValuesKeysAndObjectsThatAppearLater) {
    // Each wait ends on the frame where its condition first holds, which the get after it proves:
    // 20 when Late appears, 25 when Score is saved. 40.0 matches 40, so numbers are compared by
    // value, and (0,0,0) matches without the spaces that get prints. A time of 0 passes when the
    // condition already holds.
    ScriptRun r = Script(R"(scene Fields
until Late:Counter.label = "lift A"
get Holder.ticks
until getint Score = 500
get Holder.ticks
until Holder.ticks = 40.0 1
get Holder.ticks
until Manager:Transform.position = (0,0,0) 0
until Scene.name = Fields 0
until Holder.ticks = 1000 0.5
get Holder.ticks
)");
    EXPECT_EQ(r.out,
              "Holder.ticks = 20\n"
              "Holder.ticks = 25\n"
              "Holder.ticks = 40\n");
    EXPECT_EQ(r.code, engine::ScriptDriver::kBadLine);
    EXPECT_EQ(r.err, "test.script:10: until: Holder.ticks still reads 70 after 0.5 s (waiting for 1000)\n");
}

TEST_F(ScriptDriverTest, ReactionsRunBetweenFramesEachTimeTheirConditionComesTrue) {
    // `every` switches the flag on every 10 frames; the first `when`, checked after it, sees it come
    // true at once, says when, and
    // the next one switches it off again, so it can come true once more. The last fires once and stays quiet
    // while its condition holds.
    ScriptRun r = Script(R"(scene Fields
every 10 set Holder.on true
when Holder.on = true do get Holder.ticks
when Holder.on = true do set Holder.on false
when getint Score = 500 do set Holder.name scored
frames 35
every off
frames 30
get Holder.name
when off
set Holder.on true
frames 2
get Holder.on
)");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "Holder.ticks = 10\n"
              "Holder.ticks = 20\n"
              "Holder.ticks = 30\n"
              "Holder.name = scored\n"
              "Holder.on = true\n");
}

TEST_F(ScriptDriverTest, AReactionThatCannotRunStopsTheScriptAtTheLineThatWasWaiting) {
    struct Case {
        const char* lines;
        const char* error;
    };
    const Case cases[] = {
        {"when Holder.ticks = 3", "test.script:2: when: expected WHAT = VALUE do COMMAND, or off"},
        {"when Holder.ticks 3 do get Holder.ticks",
         "test.script:2: when: expected WHAT = VALUE do COMMAND, or off"},
        {"when Holder.ticks = 3 do", "test.script:2: when: expected a command to run"},
        {"when Holder.ticks = 3 do frames 2", "test.script:2: when: \"frames\" cannot run between frames"},
        {"every 0 get Holder.ticks",
         "test.script:2: every: expected a number of frames from 1 to 1000000 and a command, or off"},
        {"every 5 until Holder.ticks = 9", "test.script:2: every: \"until\" cannot run between frames"},
        {"when Holder.nothing = 1 do get Holder.ticks",
         "test.script:2: when: Holder has no field \"nothing\"; its fields are on, count, speed, name, spot, "
         "tint, stops, tags, target, marks, mode, ticks"},
        // Fine as a line; only when it fires does its command turn out bad.
        {"when Holder.ticks = 3 do set Holder.count lots\nframes 1\nuntil Holder.ticks = 9",
         "test.script:4: when: set: count: expected a whole number"},
    };
    for (const Case& c : cases) {
        ScriptRun r = Script(std::string("scene Fields\n") + c.lines + "\nget Holder.ticks\n");
        EXPECT_EQ(r.code, engine::ScriptDriver::kBadLine) << c.lines;
        EXPECT_EQ(r.err, std::string(c.error) + "\n") << c.lines;
        EXPECT_EQ(r.out, "") << c.lines;
    }
}

TEST_F(ScriptDriverTest, ListShowsTheTreeThenOneObjectsFieldsAndOperations) {
    ScriptRun r = Script("scene Panel\nlist\nlist UI\nlist Manager\n");
    EXPECT_EQ(r.code, 0) << r.err;
    // The tree leaves out Transform, so UI, which has nothing else, shows no brackets. Listing one
    // object does show Transform, ahead of the other components. Manager has no children and so no
    // children line, and the entries passed to in.Value are marked as read-outs.
    EXPECT_EQ(r.out,
              "Manager  (Counter)\n"
              "UI\n"
              "  CountButton  (Button)\n"
              "  Hidden [inactive]  (Button)\n"
              "UI\n"
              "  children: CountButton, Hidden\n"
              "  Transform.position = (0, 0, 0)\n"
              "  Transform.localPosition = (0, 0, 0)\n"
              "  Transform.eulerAngles = (0, 0, 0)\n"
              "  Transform.localScale = (1, 1, 1)\n"
              "Manager\n"
              "  Transform.position = (0, 0, 0)\n"
              "  Transform.localPosition = (0, 0, 0)\n"
              "  Transform.eulerAngles = (0, 0, 0)\n"
              "  Transform.localScale = (1, 1, 1)\n"
              "  Counter.presses = 0\n"
              "  Counter.speed = 2.5\n"
              "  Counter.label = lift A\n"
              "  Counter.moving = false (read-out)\n"
              "  Counter.stop = (0, -0.81, -4) (read-out)\n"
              "  Counter: operations BtnCount\n");
}

// The real executable: keys set by one run are there for the next one with the same --data-dir.
TEST(AppTest, ScriptedKeysSurviveASecondRunWithTheSameDataDir) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    // Clearing it first matters because ids are reused, and a leftover save would change what the
    // runs read.
    fs::path dir = fs::temp_directory_path() / ("sl-app-test-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto run = [&](const std::string& script) {
        fs::path file = dir / "run.script";
        // The stream is a temporary, so it is closed and the text is on file when this statement
        // ends, before the program is started.
        std::ofstream(file) << script;
        std::string cmd = std::string(SL_APP_PATH) + " --script " + file.string() + " --data-dir " +
                          (dir / "data").string() + " > " + (dir / "out.txt").string() + " 2>&1";
        int status = std::system(cmd.c_str());
        std::ifstream in(dir / "out.txt");
        std::stringstream ss;
        ss << in.rdbuf();
        // std::system returns a wait status rather than the exit code, so the code has to be taken
        // out with WEXITSTATUS.
        return std::make_pair(WEXITSTATUS(status), ss.str());
    };
    auto [code1, out1] = run("setint Score 1500\nsetstr Name Ana\ngetint Score\nframes 10\n");
    EXPECT_EQ(code1, 0) << out1;
    EXPECT_EQ(out1, "Score = 1500\n");
    // A new process with the same data folder, so Score and Name can only come from what the first
    // run saved. It has no scene command, so Scene.name shows the scene the program starts in. The
    // bad line gives exit code 2, after the output of the lines before it.
    auto [code2, out2] = run("getint Score\ngetstr Name\nget Scene.name\nbogus\n");
    EXPECT_EQ(code2, 2);
    EXPECT_EQ(out2, "Score = 1500\nName = Ana\nScene.name = SceneOpening\n" + (dir / "run.script").string() +
                        ":4: unknown command \"bogus\"\n");
    auto [code3, out3] = run("");
    EXPECT_EQ(code3, 0);
    fs::remove_all(dir);
}

// A read-back is how a script confirms a write, so it must not confirm one the save never took:
// here the save's name is taken by a folder, the game plays without saving, and says so at the write
// and at the read-back.
TEST(AppTest, AWriteTheSaveRefusedIsReportedAndReadsBackAsNotSaved) {
    const testing_support::FreshDir fresh("sl-app-unsaved");
    // A folder with the name of the save file makes it impossible to open as a file, without
    // relying on access rights, which would not stop a test run as root.
    std::filesystem::create_directories(fresh.path / "data" / "settings.db");
    const std::filesystem::path script = fresh.path / "write.script";
    std::ofstream(script) << "setint Score 5\nsetstr Name Ana\ngetint Score\ngetstr Name\nhaskey Name\n"
                             "getint Level\nlog\n";
    const testing_support::ScriptRun run = testing_support::RunCommand(
        testing_support::HeadlessProgram() + " --headless --script " + script.string() + " --data-dir " +
        (fresh.path / "data").string() + " 2>&1");
    // A refused save is reported but is not a bad line, so the script runs to its end and exits
    // with 0.
    EXPECT_EQ(run.code, 0) << run.out;
    const std::string src = script.string();
    // All entries are std::string, since a braced list in a range-for needs a single type. They
    // are searched for one by one because both streams share one output here and other lines may
    // stand between them. Score and Name read back from memory with the mark (not saved); Level
    // was never written, so it reads 0 without it.
    for (const std::string& line :
         {src + ":1: Score was not saved (settings are not saved this run)\n",
          src + ":2: Name was not saved (settings are not saved this run)\n",
          std::string("not a regular file"), std::string("Score = 5 (not saved)\n"),
          std::string("Name = Ana (not saved)\n"), std::string("Name = true\n"), std::string("Level = 0\n")})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
}

// Two copies of the game on one data folder, writing at the same time: every write either one
// confirmed is in the file afterwards (before, a third of them were lost to "database is locked").
TEST(AppTest, TwoCopiesOnOneDataFolderKeepEveryWriteTheyConfirmed) {
    const testing_support::FreshDir fresh("sl-app-two-copies");
    const std::string data = (fresh.path / "data").string();
    const std::filesystem::path check = fresh.path / "check.script";
    std::ofstream checkOut(check);
    for (const char* copy : {"A", "B"}) {
        std::ofstream out(fresh.path / (std::string(copy) + ".script"));
        // Each write is followed by its own read-back, so the copies print 400 lines each. The
        // prefix A or B keeps their keys apart, so neither copy can overwrite a value of the
        // other. The check script reads all 800 keys.
        for (int i = 1; i <= 400; ++i) {
            out << "setint " << copy << i << " " << i << "\ngetint " << copy << i << "\n";
            checkOut << "getint " << copy << i << "\n";
        }
    }
    // Must come before the check script is used: text still in the stream's buffer would be
    // missing from the file. The two scripts of the copies are closed by the end of the loop body.
    checkOut.close();
    const std::string program = testing_support::HeadlessProgram() + " --headless --data-dir " + data;
    auto copy = [&](const char* name) {
        return program + " --script " + (fresh.path / (std::string(name) + ".script")).string() + " > " +
               (fresh.path / (std::string(name) + ".out")).string() + " 2>&1";
    };
    // Both copies run in the background of one subshell, and wait holds it open until they have
    // ended, so the .out files are complete when they are read below.
    const testing_support::ScriptRun both =
        testing_support::RunCommand("(" + copy("A") + " & " + copy("B") + " & wait)");
    EXPECT_EQ(both.code, 0) << both.out;
    std::string confirmed;
    for (const char* name : {"A", "B"}) {
        std::ifstream in(fresh.path / (std::string(name) + ".out"));
        std::stringstream ss;
        ss << in.rdbuf();
        EXPECT_EQ(ss.str().find("not saved"), std::string::npos) << ss.str().substr(0, 2000);
        confirmed += ss.str();
    }
    const testing_support::ScriptRun after =
        testing_support::RunCommand(program + " --script " + check.string());
    EXPECT_EQ(after.code, 0) << after.out;
    // Every line a copy printed as confirmed is what the file holds: the same 800 lines.
    auto sortedLines = [](const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    // Sorting makes the comparison independent of the order in which lines were printed.
    const std::vector<std::string> want = sortedLines(confirmed), got = sortedLines(after.out);
    // Without the count, two equally short outputs would compare as equal. 2 copies times 400 keys
    // gives 800, and since the copies' error stream is in their output too, an extra message would
    // also break it.
    EXPECT_EQ(want.size(), 800u);
    EXPECT_EQ(got, want);
}

TEST(AppTest, AScriptFromADeviceWithoutLineEndsIsRefusedAtItsFirstLine) {
    const testing_support::FreshDir fresh("sl-app-zero-script");
    const testing_support::ScriptRun run = testing_support::RunCommand(
        "timeout 60 env " + testing_support::HeadlessProgram() +
        " --headless --script /dev/zero --data-dir " + (fresh.path / "data").string());
    EXPECT_EQ(run.code, engine::ScriptDriver::kBadLine) << run.out.substr(0, 300);
    EXPECT_NE(run.out.find("/dev/zero:1: a line longer than 65536 characters"), std::string::npos)
        << run.out.substr(0, 300);
}

TEST(AppTest, WithoutADisplayTheWindowedGameSaysSoAndExits) {
    // TempDir already ends with a path separator, so the file name is simply added.
    std::string out = testing::TempDir() + "sl-no-display.txt";
    // Removing the two display variables leaves no display server to find, and SDL_VIDEODRIVER
    // must go as well, since it could select a driver that needs none. With --frames 1 the program
    // is asked for a single frame, so it would not stay open if a window did appear.
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + std::string(SL_APP_PATH) +
                      " --frames 1 --data-dir " + testing::TempDir() + "sl-no-display > " + out + " 2>&1";
    int status = std::system(cmd.c_str());
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(WEXITSTATUS(status), 1) << ss.str();
    EXPECT_NE(ss.str().find("no display to open the game window on"), std::string::npos) << ss.str();
}

}  // namespace
