// The headless script language: every command, the read-out formats, and bad lines.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/component.h"
#include "engine/published.h"
#include "engine/script_driver.h"
#include "engine/ui/button.h"
#include "support/fixture.h"

namespace {

// Scripts run through a ScriptDriver against a small scene built in memory, and the tests check
// the exit code, the output and the error text. The fixture registers that scene: Counter
// publishes values and one operation, and a button names the operation to call on it. Script makes
// a fresh driver for each text but keeps the fixture's engine, so keys, scene and input outlive a
// single run. The AppTest cases start the built program as a child process instead and judge it by
// its exit status and captured text.
class Counter : public engine::Component {
public:
    int presses = 0;
    float speed = 2.5f;
    std::string label = "lift A";
    void Inspect(engine::Inspector& in) override {
        in.Field("presses", presses);
        in.Field("speed", speed);
        in.Field("label", label);
        // Worked out at the time of the read: one press still gives false, two give true.
        in.Value("moving", presses > 1);
        in.Value("stop", engine::Vector3{0, -0.81f, -4});
        // The lambda captures this, so the operation must not be called once the component is
        // gone.
        in.Operation("BtnCount", [this] { ++presses; });
    }
};

struct ScriptRun {
    int code;
    std::string out, err;
};

class ScriptDriverTest : public ::testing::Test, public testing_support::EngineFixture {
protected:
    void SetUp() override {
        // The order here sets the scene index: Panel is second, so Scene.index reads back as 1.
        e.Scenes().SetBuildList({"Opening", "Panel"});
        e.Scenes().Register("Panel", [](engine::Engine& eng) {
            auto& w = eng.GetWorld();
            auto& manager = w.CreateObject("Manager");
            Counter& c = manager.AddComponent<Counter>();
            auto& ui = w.CreateObject("UI");
            w.CreateObject("CountButton", &ui).AddComponent<engine::Button>(&c, "BtnCount");
            auto& hidden = w.CreateObject("Hidden", &ui);
            // Counter publishes no BtnHidden, but the button is switched off below, so a press
            // stops at "no active control" and needs no such operation.
            hidden.AddComponent<engine::Button>(&c, "BtnHidden");
            hidden.SetActive(false);
        });
    }
    ScriptRun Script(const std::string& text) {
        std::istringstream in(text);
        std::ostringstream out, err;
        engine::ScriptDriver driver(e, out, err);
        // No file stands behind this name; it is the prefix of error messages, as in
        // "test.script:3: ".
        int code = driver.Run(in, "test.script");
        return {code, out.str(), err.str()};
    }
};

// Order matters in this script: both presses come before the Counter read-outs, and deleteall
// comes between the two reads of Level, turning true into false. After quit the run ends with code
// 0, so "getint Never" must leave no line.
TEST_F(ScriptDriverTest, EveryCommandDoesItsJobAndPrintsOneLinePerReadOut) {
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
    // A press that finds no active control reports to out and the run goes on, unlike a bad line.
    // Quotes keep the outer spaces and the # that would otherwise start a comment. UI/Hidden reads
    // false, so a path finds inactive objects too. Time.frameCount is 31 because half a second at
    // 60 frames a second adds 30 to one earlier frame.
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
    // The stick position is still held after the frames run by "seconds" and after the driver has
    // finished.
    EXPECT_FLOAT_EQ(e.Input().Horizontal(), -1.0f);
    EXPECT_FLOAT_EQ(e.Input().Vertical(), 0.5f);
}

TEST_F(ScriptDriverTest, LogPrintsOnlyTheLinesWrittenSinceTheLastLog) {
    ScriptRun r = Script("scene Panel\nlog\nscene Nowhere\n");
    EXPECT_EQ(r.code, engine::ScriptDriver::kBadLine);
    e.GetLog().Write("first");
    std::istringstream in("log\nlog\n");
    std::ostringstream out, err;
    // The driver's place in the log starts where the log stands at construction, so "first" is
    // skipped and "second" is printed. The second log command then has nothing new to print.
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
    // Numbers are held to a range as well as a form: 3000000000 is refused, not wrapped into a
    // 32-bit int. The get cases tell a missing field from a missing component, and the unclosed
    // quote is reported without a command name.
    const Case cases[] = {
        {"jump", "unknown command \"jump\""},
        {"frames ten", "frames: \"ten\" is not a whole number from 0 to 100000000"},
        {"frames", "frames: expected a number of frames"},
        {"setint Level 3000000000",
         "setint: \"3000000000\" is not a whole number from -2147483648 to 2147483647"},
        {"joystick 2 0", "joystick: \"2\" is not a number from -1 to 1"},
        {"get Counter", "get: expected Component.field, got \"Counter\""},
        {"get Counter.nothing", "get: Counter publishes no field \"nothing\""},
        {"get Sc_Missing.field", "get: no active Sc_Missing in the scene"},
        {"active No/Such", "active: no object at \"No/Such\""},
        {"setstr Name \"open", "unclosed quote"},
        {"scene Nowhere", "scene: no scene named \"Nowhere\""},
        {"screenshot a.png", "screenshot: this build has no renderer to draw with"},
    };
    for (const Case& c : cases) {
        // Panel is loaded first so that the get cases have a Counter to look at. The empty line
        // still counts, which puts the tested line at 3.
        ScriptRun r = Script(std::string("scene Panel\n\n") + c.line + "\ngetint After\n");
        EXPECT_EQ(r.code, engine::ScriptDriver::kBadLine) << c.line;
        // Comparing the whole text also catches a second message after the first.
        EXPECT_EQ(r.err, std::string("test.script:3: ") + c.message + "\n") << c.line;
        EXPECT_EQ(r.out.find("After"), std::string::npos) << "the run stops at the bad line: " << c.line;
    }
}

// The real executable: keys set by one run are there for the next one with the same --data-dir.
TEST(AppTest, ScriptedKeysSurviveASecondRunWithTheSameDataDir) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side out of each other's directory;
    // clearing it first drops keys left by an earlier process with the same id.
    fs::path dir = fs::temp_directory_path() / ("sl-app-test-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto run = [&](const std::string& script) {
        fs::path file = dir / "run.script";
        // The temporary stream closes at the end of this statement, so the script is fully written
        // before the child opens it.
        std::ofstream(file) << script;
        // The order of redirections matters: 2>&1 after the file sends errors there as well, so
        // one string holds both streams.
        std::string cmd = std::string(SL_APP_PATH) + " --script " + file.string() + " --data-dir " +
                          (dir / "data").string() + " > " + (dir / "out.txt").string() + " 2>&1";
        int status = std::system(cmd.c_str());
        std::ifstream in(dir / "out.txt");
        std::stringstream ss;
        ss << in.rdbuf();
        return std::make_pair(WEXITSTATUS(status), ss.str());
    };
    auto [code1, out1] = run("setint Score 1500\nsetstr Name Ana\ngetint Score\nframes 10\n");
    EXPECT_EQ(code1, 0) << out1;
    EXPECT_EQ(out1, "Score = 1500\n");
    // The bad fourth line comes last on purpose of order: the three reads before it must already
    // have printed, and the exit status is 2.
    auto [code2, out2] = run("getint Score\ngetstr Name\nget Scene.name\nbogus\n");
    EXPECT_EQ(code2, 2);
    EXPECT_EQ(out2, "Score = 1500\nName = Ana\nScene.name = SceneOpening\n" + (dir / "run.script").string() +
                        ":4: unknown command \"bogus\"\n");
    auto [code3, out3] = run("");
    EXPECT_EQ(code3, 0);
    fs::remove_all(dir);
}

TEST(AppTest, WithoutADisplayTheWindowedGameSaysSoAndExits) {
    std::string out = testing::TempDir() + "sl-no-display.txt";
    // The variables are removed for the child alone, leaving the test process's own environment as
    // it was. One frame bounds the run should a window open after all.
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
