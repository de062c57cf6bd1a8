// The player's own gamepad mappings: a file with a mapping line for a made-up pad gives SDL that
// mapping, from the config folder and from the file SDL_GAMECONTROLLERCONFIG_FILE names; a missing
// or broken file is one log line and adds nothing.

#include "engine/input/gamepad_mappings.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "engine/log.h"
#include "support/script_run.h"

namespace engine {
namespace {

// GUIDs no pad has: the mapping read back can only have come from the test's file.
constexpr char kConfigPad[] = "03000000ad1e0000ad1e000001000000";
constexpr char kNamedPad[] = "03000000ad1e0000ad1e000002000000";

std::string MappingLine(const char* guid, const char* name) {
    return std::string(guid) + "," + name +
           ",a:b0,b:b1,x:b2,y:b3,back:b6,start:b7,dpup:h0.1,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,"
           "leftx:a0,lefty:a1,platform:" +
           SDL_GetPlatform() + ",";
}

std::string MappingOf(const char* guid) {
    char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
    std::string s = mapping ? mapping : "";
    SDL_free(mapping);
    return s;
}

/// Sets an environment variable for the test's length and puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

class GamepadMappingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        log.SetEcho(false);
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            GTEST_SKIP() << "no game controller subsystem here: " << SDL_GetError();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER); }
    std::filesystem::path Write(const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
        return file;
    }

    testing_support::FreshDir dir{"gamepad_mappings"};
    Log log;
};

TEST_F(GamepadMappingsTest, AMappingLineInAFileReachesSdl) {
    const auto file =
        Write(dir.path / "pads.txt", "# my pad\n" + MappingLine(kConfigPad, "Test Pad One") + "\n");
    EXPECT_EQ(AddGamepadMappings(file, log), 1);
    EXPECT_NE(MappingOf(kConfigPad).find("Test Pad One"), std::string::npos) << MappingOf(kConfigPad);
    ASSERT_EQ(log.All().size(), 1u);
    EXPECT_EQ(log.All()[0], "Gamepad mappings: 1 taken from " + file.string());
}

TEST_F(GamepadMappingsTest, AMissingOrBrokenFileIsOneLogLineAndAddsNothing) {
    const std::string other = SDL_GetPlatform() == std::string("Windows") ? "Mac OS X" : "Windows";
    struct Case {
        const char* what;
        std::optional<std::string> text;  // none: no file at all
        const char* says;
    };
    const Case cases[] = {
        {"missing", std::nullopt, "is not a file that can be read"},
        {"not mapping lines", std::string("this is not\na mapping file\n\x01\x02\n"),
         "holds no mapping line"},
        {"empty", std::string(), "could not be read"},
        {"only another system's", std::string(kNamedPad) + ",Other Pad,a:b0,platform:" + other + ",\n",
         "holds no mapping line"},
    };
    for (const Case& c : cases) {
        Log one;
        one.SetEcho(false);
        const std::filesystem::path file = dir.path / (std::string(c.what) + ".txt");
        if (c.text) Write(file, *c.text);
        EXPECT_EQ(AddGamepadMappings(file, one), 0) << c.what;
        const std::vector<std::string> lines = one.All();
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
    }
    EXPECT_EQ(MappingOf(kNamedPad), "") << "the other system's line was not taken";
    EXPECT_EQ(AddGamepadMappings(dir.path, log), 0) << "a folder";
}

TEST_F(GamepadMappingsTest, TheConfigFolderAndTheNamedFileAreBothRead) {
    const std::string config = (dir.path / "config").string();
    const std::string home = (dir.path / "home").string();
    {
        // XDG_CONFIG_HOME first, else the home folder's .config.
        ScopedEnv xdg("XDG_CONFIG_HOME", &config);
        EXPECT_EQ(UserGamepadMappingsFile(), dir.path / "config/street-level/gamecontrollerdb.txt");
        ScopedEnv noXdg("XDG_CONFIG_HOME", nullptr);
        ScopedEnv h("HOME", &home);
        EXPECT_EQ(UserGamepadMappingsFile(), dir.path / "home/.config/street-level/gamecontrollerdb.txt");
    }
    Write(dir.path / "config/street-level/gamecontrollerdb.txt",
          MappingLine(kConfigPad, "Config Pad") + "\n");
    const std::string named =
        Write(dir.path / "named.txt", MappingLine(kNamedPad, "Named Pad") + "\n").string();
    ScopedEnv xdg("XDG_CONFIG_HOME", &config);
    ScopedEnv file("SDL_GAMECONTROLLERCONFIG_FILE", &named);
    LoadUserGamepadMappings(log);
    EXPECT_NE(MappingOf(kConfigPad).find("Config Pad"), std::string::npos);
    EXPECT_NE(MappingOf(kNamedPad).find("Named Pad"), std::string::npos);
    EXPECT_EQ(log.All().size(), 2u);  // a note for each
    log.Clear();

    // No file in the config folder is the usual case and says nothing; a named file that is not
    // there is worth a line.
    const std::string empty = (dir.path / "nothing").string();
    const std::string gone = (dir.path / "gone.txt").string();
    ScopedEnv xdg2("XDG_CONFIG_HOME", &empty);
    {
        ScopedEnv noFile("SDL_GAMECONTROLLERCONFIG_FILE", nullptr);
        LoadUserGamepadMappings(log);
        EXPECT_TRUE(log.All().empty());
    }
    ScopedEnv goneFile("SDL_GAMECONTROLLERCONFIG_FILE", &gone);
    LoadUserGamepadMappings(log);
    ASSERT_EQ(log.All().size(), 1u);
    EXPECT_NE(log.All()[0].find(gone), std::string::npos);
}

}  // namespace
}  // namespace engine
