// A save the player may read but not write (a read-only home, a save copied from a disc) is played
// with, not replaced by fresh settings, and the player is told once that nothing will stick.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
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

}  // namespace
