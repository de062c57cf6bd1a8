// A save the player may read but not write (a read-only home, a save copied from a disc) is played
// with, not replaced by fresh settings, and the player is told once that nothing will stick.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include "support/script_run.h"

namespace {

namespace fs = std::filesystem;

std::string Shell(const std::string& command) {
    return testing_support::RunCommand(command).out;
}

TEST(SettingsReadOnlyTest, AReadOnlySaveIsPlayedWithAndNothingIsLost) {
    // Only an ordinary user meets a folder it cannot write; root is let through everywhere.
    if (geteuid() != 0 || !fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "needs root to play an ordinary user";
    const fs::path dir = fs::temp_directory_path() / ("sl-readonly-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string app = SL_APP_PATH;
    const std::string env = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ";
    Shell("printf 'setint Score 1234\\nsetstr Name \"Ann\"\\n' | " + env + app + " --headless --data-dir " +
        dir.string() + " --script -");
    ASSERT_TRUE(fs::exists(dir / "settings.db"));
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(dir / "settings.db", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir.parent_path(), fs::perms::others_exec, fs::perm_options::add);

    const std::string out =
        Shell("printf 'getint Score\\ngetstr Name\\nsetint Score 5\\ngetint Score\\nlog\\n' | " + env +
            "setpriv --reuid=65534 --regid=65534 --clear-groups " + app + " --headless --data-dir " +
            dir.string() + " --script - 2>&1");
    // The change plays, but a read-back does not pass it off as saved.
    EXPECT_NE(out.find("Score = 1234\nName = Ann\n"), std::string::npos) << out;
    EXPECT_NE(
        out.find("stdin:3: Score was not saved (settings are not saved this run)\nScore = 5 (not saved)\n"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("can only be read"), std::string::npos) << out;
    EXPECT_NE(out.find("changes will not be saved this run"), std::string::npos) << out;

    // The file itself is untouched: the next run with rights to it reads the old values again.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    fs::permissions(dir / "settings.db", fs::perms::owner_write, fs::perm_options::add);
    const std::string again = Shell("printf 'getint Score\\n' | " + env + app + " --headless --data-dir " +
                                  dir.string() + " --script -");
    EXPECT_EQ(again, "Score = 1234\n");
    fs::remove_all(dir);
}

// A save the player may not open (another user's, mode 0600) is not damaged: before, it was moved
// aside as corrupt and replaced. And the player's own read-only file is noticed at the start, not at
// the first write that fails.
TEST(SettingsReadOnlyTest, ASaveThePlayerMayNotOpenOrWriteIsLeftAsItIs) {
    if (geteuid() != 0 || !fs::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "needs root to play an ordinary user";
    const std::string env = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ";
    const std::string app = SL_APP_PATH;
    const std::string asPlayer = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    const fs::path top = fs::temp_directory_path() / ("sl-permission-" + std::to_string(getpid()));
    fs::remove_all(top);
    fs::create_directories(top);
    fs::permissions(top, fs::perms::all);
    auto write = [&](const fs::path& dir, const std::string& as) {
        Shell("printf 'setint Score 1234\\n' | " + env + as + app + " --headless --data-dir " + dir.string() +
              " --script -");
        return fs::exists(dir / "settings.db");
    };
    auto play = [&](const fs::path& dir) {
        return Shell("printf 'getint Score\\nsetint Score 9\\ngetint Score\\nlog\\n' | " + env + asPlayer +
                     app + " --headless --data-dir " + dir.string() + " --script - 2>&1");
    };
    auto asideFiles = [](const fs::path& dir) {
        int n = 0;
        for (const auto& entry : fs::directory_iterator(dir))
            n += entry.path().filename().string().find("corrupt") != std::string::npos;
        return n;
    };

    // Another user's save in a folder anyone may write: nothing can be read, nothing is moved.
    const fs::path other = top / "other";
    ASSERT_TRUE(write(other, ""));
    fs::permissions(other, fs::perms::all);
    fs::permissions(other / "settings.db", fs::perms::owner_read | fs::perms::owner_write);
    const std::string out = play(other);
    EXPECT_NE(out.find("could not be opened"), std::string::npos) << out;
    EXPECT_NE(out.find("will not be saved this run"), std::string::npos) << out;
    EXPECT_NE(out.find("Score = 9 (not saved)"), std::string::npos) << out;
    EXPECT_EQ(asideFiles(other), 0) << out;
    EXPECT_EQ(Shell("printf 'getint Score\\n' | " + env + app + " --headless --data-dir " + other.string() +
                    " --script -"),
              "Score = 1234\n");

    // The player's own save, made read-only, in the player's own folder.
    const fs::path own = top / "own";
    fs::create_directories(own);
    ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
    ASSERT_TRUE(write(own, asPlayer));
    fs::permissions(own / "settings.db",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string mine = play(own);
    EXPECT_NE(mine.find("Score = 1234\n"), std::string::npos) << mine;
    EXPECT_NE(mine.find("can only be read (the file may not be written)"), std::string::npos) << mine;
    EXPECT_NE(mine.find("Score = 9 (not saved)"), std::string::npos) << mine;
    EXPECT_EQ(asideFiles(own), 0) << mine;
    fs::remove_all(top);
}

}  // namespace

// The menu tells a player before he plays that this run's progress will not be kept, and says
// nothing when the save works. A folder where the save file belongs stands for every save that
// cannot be used (it fails for root too).
TEST(SettingsReadOnlyTest, TheMenuSaysSoWhenNothingWillBeSaved) {
    const fs::path top = fs::temp_directory_path() / testing_support::Own("sl-save-notice");
    fs::remove_all(top);
    const fs::path blocked = top / "blocked";
    fs::create_directories(blocked / "settings.db");
    const fs::path usable = top / "usable";
    fs::create_directories(usable);
    for (const auto& [dir, shown] : {std::pair{blocked, "true"}, std::pair{usable, "false"}}) {
        const std::string out = Shell("printf 'scene SceneMenu\\nframes 2\\nactive Front/SaveNotice\\n' | "
                                      "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " SL_APP_PATH
                                      " --headless --data-dir " + dir.string() + " --script - 2>&1");
        EXPECT_NE(out.find(std::string("Front/SaveNotice = ") + shown), std::string::npos) << dir << "\n" << out;
    }
    fs::remove_all(top);
}
