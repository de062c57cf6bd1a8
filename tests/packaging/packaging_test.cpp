// What the package and a player's set-up are made of: scripts/play installs no test tools, the
// metainfo validates and names the version the changelog does, and the man page documents every
// option the program has.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/script_run.h"

namespace testing_support {
namespace {

std::string Source(const std::string& path) {
    return std::string(SL_SOURCE_DIR) + "/" + path;
}

// A file that cannot be opened yields an empty string and no error, so callers must notice it
// themselves, by an emptiness check or a pattern that has to match.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A set, so the order of the lines and repeated entries do not matter to the comparisons; blank
// lines are dropped.
std::set<std::string> Lines(const std::string& text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.insert(line);
    return lines;
}

bool Have(const char* program) {
    return RunCommand(std::string("command -v ") + program + " >/dev/null").code == 0;
}

TEST(PackagingTest, APlayersSetupInstallsNoTestFuzzOrPackagingTools) {
    const ScriptRun play = RunCommand(Source("scripts/setup") + " --list");
    ASSERT_EQ(play.code, 0) << play.out;
    const std::set<std::string> game = Lines(play.out);
    // Three packages known to be needed show that the list is a real one. An empty list would pass
    // the loop below without checking anything.
    EXPECT_TRUE(game.count("libsdl2-dev") && game.count("libbox2d-dev") && game.count("cmake")) << play.out;
    // Any of these in the player's list would bring the suite's toolchain back to every player.
    const std::regex tool(
        "gtest|gmock|googletest|benchmark|clang|lintian|appstream|rsvg|emscripten|chromium");
    // The pattern may match anywhere in the name, so "libgtest-dev" is caught by "gtest".
    for (const std::string& p : game) EXPECT_FALSE(std::regex_search(p, tool)) << p;

    // Each mode must add to the player's list: everything in it is still there, and the total is
    // strictly larger.
    for (const char* mode : {"--test", "--fuzz", "--package", "--web"}) {
        SCOPED_TRACE(mode);
        const ScriptRun more = RunCommand(Source("scripts/setup") + " " + mode + " --list");
        ASSERT_EQ(more.code, 0) << more.out;
        const std::set<std::string> all = Lines(more.out);
        for (const std::string& p : game) EXPECT_TRUE(all.count(p)) << p << " is missing";
        EXPECT_GT(all.size(), game.size());
    }
    const ScriptRun test = RunCommand(Source("scripts/setup") + " --test --list");
    for (const char* p : {"googletest", "libgtest-dev", "libgmock-dev", "libbenchmark-dev"})
        EXPECT_TRUE(Lines(test.out).count(p)) << p;
    // An unknown option, here "--tests" for "--test", must end with code 2 and not fall back to
    // the plain list.
    EXPECT_EQ(RunCommand(Source("scripts/setup") + " --tests --list").code, 2);
}

TEST(PackagingTest, ThePlayBuildConfiguresWithoutTheTestLibraries) {
    // As on a player's machine, where googletest and google-benchmark were never installed; the
    // release preset, which builds the suite, stands for a build that would need them.
    struct Case {
        const char* preset;
        bool configures;
    };
    for (const Case c : {Case{"play", true}, Case{"release", false}}) {
        SCOPED_TRACE(c.preset);
        // Each preset gets its own fresh directory, so no CMake cache from another configuration
        // can supply a library that should be absent.
        FreshDir build(std::string("packaging_configure_") + c.preset);
        const ScriptRun configure =
            RunCommand("cmake --preset " + std::string(c.preset) + " -S " + SL_SOURCE_DIR + " -B " +
                       build.path.string() +
                       " -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON");
        // The release preset has to fail here. That shows the two switches really hide the
        // libraries, without which the play preset's success would prove nothing.
        EXPECT_EQ(configure.code == 0, c.configures) << configure.out;
    }
}

TEST(PackagingTest, MetainfoValidatesAndItsNewestReleaseIsTheChangelogsVersion) {
    const std::string metainfo = Source("data/icons/io.github.streetlevel.StreetLevel.metainfo.xml");
    std::smatch release, changelog;
    // Both texts are kept in named variables because an smatch holds iterators into the string it
    // searched.
    const std::string meta = ReadFile(metainfo), log = ReadFile(Source("debian/changelog"));
    // The search stops at the first release element, so the newest release has to stand first in
    // the metainfo.
    ASSERT_TRUE(std::regex_search(meta, release, std::regex("<release version=\"([^\"]+)\"")));
    // Captures only the part before the packaging revision: "street-level (1.2.0-1)" gives 1.2.0,
    // the form the metainfo uses.
    ASSERT_TRUE(std::regex_search(log, changelog, std::regex("^street-level \\(([0-9.]+)-[0-9]+\\)")));
    EXPECT_EQ(release[1], changelog[1]);
    EXPECT_NE(meta.find("<launchable type=\"desktop-id\">street-level.desktop</launchable>"),
              std::string::npos);
    // Placed after the version and launchable checks, so those still run on a machine without the
    // validator.
    if (!Have("appstreamcli")) GTEST_SKIP() << "appstreamcli is not installed (scripts/setup --test)";
    const ScriptRun check = RunCommand("appstreamcli validate --no-net " + metainfo);
    EXPECT_EQ(check.code, 0) << check.out;
}

TEST(PackagingTest, TheManPageDocumentsEveryOptionOfHelpAndRendersWithoutWarnings) {
    const ScriptRun help = RunCommand(HeadlessProgram() + " --help");
    ASSERT_EQ(help.code, 0) << help.out;
    const std::string page = ReadFile(Source("docs/man/street-level.6"));
    ASSERT_FALSE(page.empty());
    std::set<std::string> options;
    // Takes options only from lines indented by exactly two spaces and stops at the first
    // character that is not a lower-case letter or hyphen, so "  --seed N" gives "--seed".
    const std::regex option("^  (--[a-z-]+)");
    std::istringstream in(help.out);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, option)) options.insert(m[1]);
    }
    // Guards against a change in the help's layout: if the pattern stopped matching, the set would
    // be empty and the loop below would pass unseen.
    ASSERT_GT(options.size(), 10u) << help.out;
    for (const std::string& o : options) {
        // troff writes a hyphen as \-
        const std::string escaped = std::regex_replace(o, std::regex("-"), "\\-");
        // The page is searched in its source form, so "--seed" has to appear there as "\-\-seed";
        // a plain hyphen does not count.
        EXPECT_NE(page.find(escaped), std::string::npos) << o << " is not in the man page";
    }
    if (!Have("man")) GTEST_SKIP() << "man is not installed (scripts/setup --test)";
    // The fixed width keeps the line breaking, and any warnings about it, independent of the
    // terminal. The rendered page is thrown away, so text left in the output did not come from the
    // page.
    const ScriptRun render =
        RunCommand("(MANWIDTH=80 man --warnings -l " + Source("docs/man/street-level.6") + " >/dev/null)");
    EXPECT_EQ(render.code, 0) << render.out;
    EXPECT_EQ(render.out, "");
}

}  // namespace
}  // namespace testing_support
