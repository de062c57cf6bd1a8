// The game's program as a player meets it: wrong input names the valid choices and fails, a run
// that cannot go ahead leaves nothing on disk, and the data is found wherever the program sits.

#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/data/settings_store.h"
#include "engine/log.h"
#include "support/script_run.h"

namespace {

namespace fs = std::filesystem;

// Runs the built game as a child process and judges it from outside by its exit code, its output
// and the files it leaves. Each command goes through RunGame, which starts in the root folder so
// that no result depends on where the tests were launched. The env text goes in front of the
// program and may hold variable assignments or a whole env command. Tests that look at files first
// take an empty folder from Scratch and pass a saves folder inside it as --data-dir, so a saves
// folder found later was made by the game.
testing_support::ScriptRun RunGame(const std::string& program, const std::string& args,
                                   const std::string& env = "") {
    return testing_support::RunCommand("cd / && " + env + " " + program + " " + args);
}

// A scratch folder inside the build tree, so the program can be hard-linked into it.
fs::path Scratch(const std::string& name) {
    fs::path dir = fs::path(SL_APP_PATH).parent_path() / "scratch" / name;
    // Leftovers of an earlier run would spoil the checks that no saves folder exists and would
    // make the hard link fail, so the folder starts empty. A name therefore belongs to one use:
    // asking for it again wipes what the first use put there.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Every file under `dir` with its contents, to tell whether a run touched any of them.
std::map<std::string, std::string> FilesUnder(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        if (entry.is_regular_file()) bytes << in.rdbuf();
        files[fs::relative(entry.path(), dir).string()] = bytes.str();
    }
    return files;
}

std::string StateHash(const std::string& out) {
    const size_t at = out.find("state hash: ");
    return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

TEST(CommandLine, BadInputNamesTheValidChoicesAndFails) {
    struct Case {
        const char* args;
        const char* says;
    };
    const Case cases[] = {
        {"--headless --frames 1 --scene NoSuchScene", "the scenes are: SceneOpening, SceneMenu, Level1"},
        {"--headless --frames 1 --scene NoSuchScene", "BuildingTest"},
        {"--play-sound nosuch", "the sounds are: bonus500, boss_shot, click"},
        {"--write-sound nosuch out.wav", "music_menu, shot"},
        {"--headless --frames -1", "--frames needs a whole number from 0 to"},
        {"--headless --frames 99999999999999999999", "--frames is at most"},
        {"--headless --frames 1x", "--frames needs a whole number from 0 to"},
        {"--write-sound shot", "--write-sound needs a sound name and a file"},
        {"--headless --frames 100000 --screenshot /nonexistent/x.png", "no folder /nonexistent"},
        {"--headless --frames 1 --screenshot-scale 3", "--screenshot-scale needs a number from 0.1 to 1"},
        {"--replay x.rec --scene Level1",
         "--replay plays the scene, seed and inputs of its recording, so it takes no --scene"},
        {"--headless --replay /nonexistent.rec", "cannot open the recording /nonexistent.rec"},
        {"--headless --frames 1 --record /nonexistent/x.rec",
         "cannot write the recording /nonexistent/x.rec"},
        {"--bogus", "--help"},
        {"--headless --frames 1 --level /nonexistent/tower.json", "cannot read the level file /nonexistent"},
        {"--headless --frames 1 --scene BuildingTest --level tower.json", "give one of them"},
        {"--headless --autoplay-level 6", "--autoplay-level is at most 5"},
        {"--headless --autoplay-level 0", "--autoplay-level needs a level from 1 to 5"},
        {"--headless --autoplay-level 3 --autoplay-to 2",
         "--autoplay-to 2 ends before --autoplay-level 3 begins"},
        {"--headless --autoplay --script x.script", "both say who plays"},
        {"--autoplay-level 2 --scene Level1", "takes no --scene or --level"},
        {"--replay x.rec --autoplay", "takes no --autoplay"},
    };
    for (const Case& c : cases) {
        const testing_support::ScriptRun run =
            RunGame(SL_APP_PATH, c.args, "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy");
        EXPECT_NE(run.code, 0) << c.args;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << c.args << "\n" << run.out;
        EXPECT_EQ(run.out.find("/data/"), std::string::npos) << c.args << " shows a data path:\n" << run.out;
    }
}

TEST(CommandLine, HelpListsTheScenesAndTheSounds) {
    const testing_support::ScriptRun run = RunGame(SL_APP_PATH, "--help");
    EXPECT_EQ(run.code, 0);
    // Names and order of the first seven scenes are fixed here. BuildingTest is looked for
    // separately, so other scenes may stand between them and it.
    EXPECT_NE(run.out.find("Scenes: SceneOpening, SceneMenu, Level1, Level2, Level3, SceneGame, SceneSplash"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("BuildingTest"), std::string::npos);
    EXPECT_NE(run.out.find("Sounds: bonus500"), std::string::npos);
}

TEST(CommandLine, NoDisplayFailsInOneClearLineAndCreatesNoSettings) {
    const fs::path dir = Scratch("no-display");
    // Without --headless the run has to open a window. The env command removes the variables that
    // could lead SDL to a display, including a driver choice inherited from the shell running the
    // tests.
    const testing_support::ScriptRun run =
        RunGame(SL_APP_PATH, "--frames 1 --data-dir " + (dir / "saves").string(),
                "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR");
    EXPECT_EQ(run.code, 1);
    // rfind with position 0 can match just at the start, so this is a "starts with" test: nothing
    // may be printed before the message.
    EXPECT_EQ(run.out.rfind("street-level: no display to open the game window on", 0), 0u) << run.out;
    // Scratch made the parent folder but not saves, so its presence would mean the game wrote
    // something before it gave up.
    EXPECT_FALSE(fs::exists(dir / "saves")) << run.out;
}

// Runs without a player at the window (headless, scripted, the bot) keep their saves in memory
// unless given --data-dir: the player's save is neither read nor written, and two bot runs with the
// same seed end in the same state. A windowed run still plays on the player's own save.
TEST(CommandLine, OnlyWindowedPlayUsesThePlayersSave) {
    const fs::path root = Scratch("player-save");
    const fs::path home = root / "home";
    const fs::path saveDir = home / ".local/share/street-level";
    {
        engine::Log log;
        log.SetEcho(false);
        auto store = engine::SettingsStore::OpenFile(saveDir / engine::SettingsStore::kFileName, log);
        store->SetInt("Level", 3);
        store->SetInt("Moeny", 4321);
    }
    const std::map<std::string, std::string> before = FilesUnder(home);
    ASSERT_TRUE(before.count(".local/share/street-level/settings.db"));
    std::ofstream(root / "peek.script") << "getint Level\ngetint Moeny\nsetint Moeny 7\nframes 2\n";

    const std::string env =
        "env -u XDG_DATA_HOME -u XDG_STATE_HOME -u XDG_CONFIG_HOME HOME=" + home.string() +
        " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";
    const testing_support::ScriptRun script =
        RunGame(SL_APP_PATH, "--script " + (root / "peek.script").string(), env);
    EXPECT_EQ(script.code, 0) << script.out;
    EXPECT_NE(script.out.find("Level = 0\nMoeny = 0"), std::string::npos) << script.out;

    std::string firstHash;
    for (const char* args : {"--headless --frames 30", "--headless --autoplay --seed 3",
                             "--headless --autoplay --seed 3", "--headless --autoplay-level 2 --seed 5"}) {
        const testing_support::ScriptRun run = RunGame(SL_APP_PATH, args, env);
        EXPECT_EQ(run.code, 0) << args << "\n" << run.out;
        if (std::string(args) == "--headless --autoplay --seed 3") {
            EXPECT_NE(StateHash(run.out), "") << run.out;
            if (firstHash.empty()) firstHash = StateHash(run.out);
            EXPECT_EQ(StateHash(run.out), firstHash) << "the second bot run started from the first's saves";
        }
    }
    EXPECT_EQ(FilesUnder(home), before) << "a run without a window touched the player's save";

    // The window (SDL's dummy driver stands in for a desktop) does open the player's save.
    fs::remove_all(home);
    const testing_support::ScriptRun window = RunGame(SL_APP_PATH, "--frames 2", env);
    EXPECT_EQ(window.code, 0) << window.out;
    EXPECT_TRUE(fs::exists(saveDir / engine::SettingsStore::kFileName)) << window.out;
}

// An installed copy of the game whose data is the checkout's, file by file, so one file can be taken
// away or spoilt without touching the others.
fs::path InstalledCopy(const std::string& name) {
    const fs::path root = Scratch(name);
    fs::create_directories(root / "usr/bin");
    fs::create_hard_link(SL_APP_PATH, root / "usr/bin/street-level");
    fs::create_directories(root / "usr/share");
    const fs::path data = root / "usr/share/street-level";
    for (const auto& entry : fs::recursive_directory_iterator(SL_DATA_DIR)) {
        const fs::path to = data / fs::relative(entry.path(), SL_DATA_DIR);
        if (entry.is_directory())
            fs::create_directories(to);
        else
            fs::create_symlink(entry.path(), to);
    }
    return root;
}

// Replaces the link to one data file with a file of its own holding `text`.
void Spoil(const fs::path& data, const std::string& file,
           const std::function<std::string(std::string)>& edit) {
    std::ifstream in(data / file);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    fs::remove(data / file);
    std::ofstream(data / file) << edit(text.str());
}

std::string CutInHalf(const std::string& text) {
    return text.substr(0, text.size() / 2);
}

std::string WithField(const std::string& text) {
    nlohmann::json j = nlohmann::json::parse(text);
    j["colour"] = "red";
    return j.dump();
}

// Whichever data file is missing or broken, the run ends with that file's message and code 1,
// instead of playing on with an empty or half-built scene.
TEST(CommandLine, AMissingOrBrokenDataFileEndsTheRunWithItsMessage) {
    struct Case {
        const char* name;
        const char* file;                              // under the data folder
        std::function<std::string(std::string)> edit;  // null: the file is taken away
        const char* args;
        const char* says;
    };
    const Case cases[] = {
        {"missing prefab", "prefabs/agent.json", nullptr, "--headless --frames 5 --scene Level1",
         "agent.json"},
        {"unknown field in a prefab", "prefabs/agent.json", WithField, "--headless --frames 5 --scene Level1",
         "colour"},
        {"unknown field in a skeleton", "skeletons/agent.json", WithField,
         "--headless --frames 5 --scene Level1", "colour"},
        {"broken UI file", "ui/menu.json", [](std::string t) { return t.substr(0, t.size() / 2); },
         "--headless --frames 5 --scene SceneMenu", "menu.json"},
        {"missing level", "levels/level1.json", nullptr, "--headless --frames 5 --scene Level1",
         "level1.json"},
        {"missing UI file, scripted", "ui/opening.json", nullptr, "--script -", "opening.json"},
        {"missing UI file, in the window", "ui/opening.json", nullptr, "--frames 5", "opening.json"},
        // Parts a scene could play on without still end a headless run: nobody would learn of them.
        {"broken prefab of the agent's pool", "prefabs/bullet_agent.json", CutInHalf,
         "--headless --frames 5 --scene BuildingTest", "bullet_agent.json: invalid JSON"},
        {"broken prefab of the boss's pool, who walks on late", "prefabs/bullet_boss.json", CutInHalf,
         "--headless --frames 5 --scene BuildingTest", "bullet_boss.json: invalid JSON"},
        {"broken prefab of a gunman's pool, scripted", "prefabs/bullet_enemy.json", CutInHalf,
         "--scene BuildingTest --script -", "bullet_enemy.json: invalid JSON"},
        {"broken prefab spawned once the level is linked", "prefabs/way_down.json", CutInHalf,
         "--headless --frames 5 --scene BuildingTest", "way_down.json: invalid JSON"},
        {"broken sound recipe", "audio/shot.json", CutInHalf, "--headless --frames 5 --scene SceneMenu",
         "shot.json: invalid JSON"},
        {"broken skeleton", "skeletons/gunman1.json", CutInHalf, "--headless --frames 5 --scene BuildingTest",
         "gunman1.json: invalid JSON"},
        {"broken animation clip", "anim/explosion_flash.json", CutInHalf,
         "--headless --frames 5 --scene BuildingTest", "explosion_flash.json: invalid JSON"},
        {"broken UI clip", "ui/anim/blink.json", CutInHalf, "--headless --frames 5 --scene SceneSplash",
         "blink.json: invalid JSON"},
        {"broken UI file of a scene after the first", "ui/menu.json", CutInHalf, "--headless --frames 3000",
         "menu.json: invalid JSON"},
        // A picture is read when it is first drawn: in the window, or for a screenshot.
        {"missing picture, in the window", "sprites/ui/front/field.svg", nullptr, "--frames 5 --scene SceneMenu",
         "missing sprite"},
        {"broken picture, for a screenshot", "sprites/ui/front/btn_ok.svg",
         [](std::string) { return std::string("not a picture"); },
         "--headless --frames 5 --scene SceneMenu --screenshot ROOT/shot.png", "unreadable sprite"},
        {"broken font, for a screenshot", "fonts/DejaVuSans-Bold.ttf", [](std::string) { return std::string("not a font"); },
         "--headless --frames 5 --scene SceneMenu --screenshot ROOT/shot.png", "cannot open font"},
    };
    for (const Case& c : cases) {
        const fs::path root = InstalledCopy("data-fault");
        const fs::path data = root / "usr/share/street-level";
        if (c.edit)
            Spoil(data, c.file, c.edit);
        else
            fs::remove(data / c.file);
        std::string args = c.args;  // ROOT/ is the copy's own folder
        if (const size_t at = args.find("ROOT/"); at != std::string::npos) args.replace(at, 4, root.string());
        const testing_support::ScriptRun run =
            RunGame((root / "usr/bin/street-level").string(),
                    args + " --data-dir " + (root / "saves").string() + " < /dev/null",
                    "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy");
        EXPECT_EQ(run.code, 1) << c.name << "\n" << run.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << c.name << "\n" << run.out;
    }
}

// A player at the window plays on past a part the scene can do without, told on the terminal;
// the run then ends with code 1 all the same, so a scripted check of the data cannot miss it.
TEST(CommandLine, TheWindowPlaysOnPastABrokenPoolPrefab) {
    const fs::path root = InstalledCopy("pool-fault");
    Spoil(root / "usr/share/street-level", "prefabs/bullet_agent.json", CutInHalf);
    const testing_support::ScriptRun run =
        RunGame((root / "usr/bin/street-level").string(),
                "--frames 30 --profile --scene BuildingTest --data-dir " + (root / "saves").string(),
                "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy");
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_NE(run.out.find("Agent/Bullet: pool stays empty: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("bullet_agent.json: invalid JSON"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("frame profile over 30 frames"), std::string::npos) << run.out;
}

// The level check builds the tower as the game does, so a part the game would end a run on (a
// gunman's broken bullet) fails the check too, instead of "every rule holds".
TEST(CommandLine, TheLevelCheckFailsOnAPoolPrefabThatDoesNotRead) {
    const fs::path root = InstalledCopy("check-pool-fault");
    Spoil(root / "usr/share/street-level", "prefabs/bullet_enemy.json", CutInHalf);
    const testing_support::ScriptRun run =
        RunGame((root / "usr/bin/street-level").string(),
                "--check-level " + std::string(SL_DATA_DIR) + "/levels/level1.json", "SDL_VIDEODRIVER=dummy");
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_NE(run.out.find("pool stays empty: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("bullet_enemy.json: invalid JSON"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("every rule holds"), std::string::npos) << run.out;
}

// The exit codes --help lists are the ones the program ends with.
TEST(CommandLine, ExitCodesAreTheOnesHelpLists) {
    const fs::path dir = Scratch("exit-codes");
    std::ofstream(dir / "bad.script") << "frames 1\nnosuchcommand\n";
    // Nobody ever writes to it: a run that opened it would wait for ever.
    const std::string fifo = (dir / "tower.fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string saves = " --data-dir " + (dir / "saves").string();
    struct Case {
        std::string args;
        int code;
    };
    const Case cases[] = {
        {"--headless --frames 1" + saves, 0},
        {"--version", 0},
        {"--headless --frames 1 --level /nonexistent/tower.json" + saves, 1},
        {"--script /nonexistent/x.script" + saves, 1},
        {"--headless --frames 1 --screenshot /nonexistent/x.png" + saves, 1},
        {"--check-level /nonexistent/tower.json", 1},
        {"--headless --frames 1 --level " + fifo + saves, 1},
        {"--check-level " + fifo, 1},
        {"--check-level /dev/zero", 1},
        {"--bogus", 2},
        {"--headless --frames x", 2},
        {"--headless --frames 1 --scene NoSuchScene" + saves, 2},
        {"--script " + (dir / "bad.script").string() + saves, 2},
    };
    const std::string help = RunGame(SL_APP_PATH, "--help").out;
    for (const Case& c : cases) {
        const testing_support::ScriptRun run =
            RunGame(SL_APP_PATH, c.args, "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy");
        EXPECT_EQ(run.code, c.code) << c.args << "\n" << run.out;
    }
    for (const char* line : {"Exit codes:\n  0  the run went as asked", "\n  1  the run could not go ahead",
                             "\n  2  the command line is wrong"})
        EXPECT_NE(help.find(line), std::string::npos) << help;
}

// The manual page is made from the same table as --help and the parser; the committed copy is
// what the program makes now.
TEST(CommandLine, CommittedManualPageIsTheOneTheProgramMakes) {
    const testing_support::ScriptRun run = RunGame(SL_APP_PATH, "--man");
    ASSERT_EQ(run.code, 0) << run.out;
    std::ifstream file(std::string(SL_SOURCE_DIR) + "/docs/man/street-level.6");
    std::stringstream committed;
    committed << file.rdbuf();
    EXPECT_EQ(committed.str(), run.out) << "docs/man/street-level.6 is stale: write it anew with "
                                           "street-level --man > docs/man/street-level.6";
    for (const char* option : {"\\-\\-headless", "\\-\\-check\\-level", "\\-\\-version", ".SH EXIT STATUS"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

TEST(CommandLine, VersionNamesTheReleaseAndTheCommit) {
    const testing_support::ScriptRun run = RunGame(SL_APP_PATH, "--version");
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out.rfind("street-level 0.", 0), 0u) << run.out;
    EXPECT_NE(run.out.find(" (commit "), std::string::npos) << run.out;
}

// Any level file plays as a scene of its own; one with problems names them and fails.
TEST(CommandLine, LevelFilePlaysAndABrokenOneFails) {
    const std::string env = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";
    const fs::path dir = Scratch("level");
    const testing_support::ScriptRun good =
        RunGame(SL_APP_PATH,
                "--headless --frames 120 --data-dir " + (dir / "saves").string() + " --level " +
                    std::string(SL_SOURCE_DIR) + "/data/levels/building_test.json",
                env);
    EXPECT_EQ(good.code, 0) << good.out;
    // A clean run prints nothing, so a warning about the level would fail here even with exit code
    // 0.
    EXPECT_EQ(good.out, "");

    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the game reads it. The text has no startFloor, which is the problem the output
    // must name.
    std::ofstream(dir / "broken.json") << R"({"name": "Broken", "betFloor": "high"})";
    const testing_support::ScriptRun broken =
        RunGame(SL_APP_PATH,
                "--headless --frames 5 --data-dir " + (dir / "saves").string() + " --level " +
                    (dir / "broken.json").string(),
                env);
    EXPECT_EQ(broken.code, 1);
    EXPECT_NE(broken.out.find("broken.json: startFloor: missing"), std::string::npos) << broken.out;
    EXPECT_NE(broken.out.find("could not be built whole"), std::string::npos) << broken.out;
}

TEST(CommandLine, PlayerTerminalShowsProblemsButNotTheRunningCommentary) {
    // Scratch is called once and the path kept in args, so the quiet and the verbose run share a
    // saves folder and differ only in --verbose.
    const std::string args =
        "--headless --frames 200 --scene BuildingTest --data-dir " + (Scratch("quiet") / "saves").string();
    const std::string env = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";
    const testing_support::ScriptRun quiet = RunGame(SL_APP_PATH, args, env);
    EXPECT_EQ(quiet.code, 0);
    EXPECT_EQ(quiet.out, "");
    const testing_support::ScriptRun verbose = RunGame(SL_APP_PATH, args + " --verbose", env);
    EXPECT_NE(verbose.out.find("Advert: service initialised for app"), std::string::npos) << verbose.out;

    // A windowed run (SDL_VIDEODRIVER chosen on purpose stands in for a desktop) keeps the whole
    // log in its file, and still nothing on the terminal.
    const fs::path saves = Scratch("window-log") / "saves";
    const testing_support::ScriptRun window =
        RunGame(SL_APP_PATH, "--frames 200 --scene BuildingTest --data-dir " + saves.string(), env);
    EXPECT_EQ(window.code, 0);
    EXPECT_EQ(window.out, "");
    // Read only after the run has ended, when the log is complete. If the file were missing, log
    // would stay empty and the search below would fail.
    std::ifstream file(saves / "street-level.log");
    std::stringstream log;
    log << file.rdbuf();
    EXPECT_NE(log.str().find("Advert: service initialised for app"), std::string::npos) << log.str();
}

// The program finds its data relative to itself: installed (bin/ beside share/street-level/), or
// in a build folder of a checkout that moved; with neither it says where it looked and fails.
TEST(CommandLine, FindsItsDataWhereverTheProgramSits) {
    struct Layout {
        const char* name;
        const char* program;  // inside the scratch folder
        const char* data;     // a link to the checkout's data, or null
        bool found;
    };
    // The build folder may sit anywhere, inside the checkout or not: the moved checkout keeps the
    // way from this build folder to the data, with as many folders above the program as that way
    // climbs.
    const fs::path fromBuild = SL_DATA_FROM_BUILD_DIR;
    fs::path buildDir = "checkout";
    for (const fs::path& part : fromBuild)
        if (part == "..") buildDir /= "up";
    const std::string movedProgram = (buildDir / "street-level").string();
    const std::string movedData = (buildDir / fromBuild).lexically_normal().string();
    const Layout layouts[] = {
        {"installed", "usr/bin/street-level", "usr/share/street-level", true},
        {"moved-checkout", movedProgram.c_str(), movedData.c_str(), true},
        {"alone", "somewhere/street-level", nullptr, false},
    };
    for (const Layout& l : layouts) {
        const fs::path root = Scratch(std::string("layout-") + l.name);
        const fs::path program = root / l.program;
        fs::create_directories(program.parent_path());
        fs::create_hard_link(SL_APP_PATH, program);
        if (l.data) {
            fs::create_directories((root / l.data).parent_path());
            fs::create_directory_symlink(SL_DATA_DIR, root / l.data);
        }
        const testing_support::ScriptRun run =
            RunGame(program.string(),
                    "--headless --frames 5 --scene BuildingTest --data-dir " + (root / "saves").string(),
                    "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy");
        if (l.found) {
            EXPECT_EQ(run.code, 0) << l.name << "\n" << run.out;
            EXPECT_EQ(run.out, "") << l.name;  // no placeholder art, no missing files
        } else {
            EXPECT_EQ(run.code, 1) << l.name;
            EXPECT_NE(run.out.find("cannot find the game's data (looked in " +
                                   (root / "share/street-level").string()),
                      std::string::npos)
                << run.out;
            EXPECT_FALSE(fs::exists(root / "saves"));
        }
    }
}

}  // namespace
