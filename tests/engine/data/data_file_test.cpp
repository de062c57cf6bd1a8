// The one reader every data file goes through: what it refuses, and that it says where.

#include "engine/data/data_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using engine::DataReader;

// A file of the wrong kind or size is refused before it is read: a device never ends, a FIFO with
// no writer would block the game for ever, and a huge file would be held in memory whole.
TEST(DataFileTest, OnlyRegularFilesUpToTheLimitAreRead) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testing::TempDir()) / "read_limits";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path fifo = dir / "fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Sparse files: sized without being written.
    auto sized = [&](const char* name, uint64_t size) {
        const fs::path p = dir / name;
        std::ofstream(p).put('[');
        fs::resize_file(p, size);
        return p;
    };
    const fs::path atLimit = sized("at_limit.json", engine::kMaxDataFileSize);
    const fs::path overLimit = sized("over_limit.json", engine::kMaxDataFileSize + 1);
    struct Case {
        fs::path file;
        std::string error;  // empty: read
    };
    const Case cases[] = {
        {"/dev/zero", "/dev/zero: not a regular file"},
        {fifo, fifo.generic_string() + ": not a regular file"},
        {dir, dir.generic_string() + ": not a regular file"},
        {overLimit, overLimit.generic_string() + ": larger than 16 MiB"},
        {dir / "missing.json", (dir / "missing.json").generic_string() + ": cannot open file"},
        {atLimit, ""},
    };
    for (const Case& c : cases) {
        std::string text, error;
        EXPECT_EQ(engine::ReadTextFile(c.file, text, error), c.error.empty()) << c.file;
        EXPECT_EQ(error, c.error) << c.file;
        if (c.error.empty()) {
            EXPECT_EQ(text.size(), engine::kMaxDataFileSize);
            EXPECT_EQ(text[0], '[');
        }
    }
    fs::remove_all(dir);
}

TEST(DataFileTest, DeepNestingIsRefusedBeforeTheParserRecurses) {
    nlohmann::json out;
    std::string error;
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_FALSE(engine::ParseJson(deep, "deep.json", out, error));
    EXPECT_EQ(error, "deep.json: invalid JSON: nested more than 64 levels deep");
    // Brackets inside strings are text, not nesting; and a file as deep as the limit still reads.
    const std::string quoted = "{\"a\": \"" + std::string(1000, '[') + "\\\"]\"}";
    EXPECT_TRUE(engine::ParseJson(quoted, "quoted.json", out, error)) << error;
    const std::string limit = std::string(64, '[') + std::string(64, ']');
    EXPECT_TRUE(engine::ParseJson(limit, "limit.json", out, error)) << error;
}

// A key given twice would keep one of its values without a word (a line copied, a key renamed onto
// another): refused with the path of the second one. The same name in different objects is fine.
TEST(DataFileTest, AKeyGivenTwiceInOneObjectIsRefusedWithItsPath) {
    struct Case {
        const char* text;
        const char* error;  // empty: parsed
    };
    const Case cases[] = {
        {R"({"size": 1, "name": "a", "size": 2})", "t.json: size: given twice in the same object"},
        {R"({"a": {"b": 1, "b": {}}})", "t.json: a.b: given twice in the same object"},
        {R"({"objects": [{"x": 1}, {"y": [1, {"z": 0}], "x": 2, "x": 3}]})",
         "t.json: objects[1].x: given twice in the same object"},
        {R"([[], [0, {"k": 0}], {"k": [{"k": 1}], "k": 2}])",
         "t.json: [2].k: given twice in the same object"},
        {R"({"a": {"b": 1}, "b": {"a": 2, "b": 3}, "c": [{"b": 4}, {"b": 5}]})", ""},
    };
    for (const Case& c : cases) {
        nlohmann::json out;
        std::string error;
        EXPECT_EQ(engine::ParseJson(c.text, "t.json", out, error), *c.error == 0) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        if (*c.error == 0) {
            EXPECT_EQ(out["c"][1]["b"], 5) << c.text;
        }
    }
}

TEST(DataFileTest, NumbersOutsideTheGamesScaleAreFaultsWithTheirPath) {
    struct Case {
        const char* json;
        const char* error;  // empty: accepted
    };
    const Case cases[] = {
        {R"({"x": 1e39})", "x: must be between -1000000 and 1000000"},
        {R"({"x": -1e30})", "x: must be between -1000000 and 1000000"},
        {R"({"x": 1e10})", "x: must be between -1000000 and 1000000"},
        {R"({"x": 999999.5})", ""},
        {R"({"x": "1e3"})", "x: expected a number"},
        {R"({"n": 1e3})", "n: expected a whole number"},
        {R"({"n": 18446744073709551615})", "n: must be from 0 to 1000000000"},
        {R"({"n": -5})", "n: must be 0 or more"},
        {R"({"p": [1, 2, 3]})", "p: expected 2 numbers"},
        {R"({"p": [1, 1e300]})", "p[1]: must be between -1000000 and 1000000"},
    };
    for (const Case& c : cases) {
        nlohmann::json j;
        std::string error;
        ASSERT_TRUE(engine::ParseJson(c.json, "t.json", j, error)) << error;
        DataReader r("t.json");
        if (j.contains("x")) r.Number(j, "", "x");
        if (j.contains("n")) r.Int(j, "", "n", 0);
        if (j.contains("p")) r.Point2(j, "", "p");
        if (*c.error == '\0') {
            EXPECT_TRUE(r.Ok()) << c.json << ": " << r.Error();
        } else {
            EXPECT_EQ(r.Error().find("t.json: "), 0u) << r.Error();
            EXPECT_NE(r.Error().find(c.error), std::string::npos) << c.json << ": " << r.Error();
        }
    }
}

TEST(DataFileTest, TheFirstFaultWinsAndLaterReadsStaySilent) {
    nlohmann::json j;
    std::string error;
    ASSERT_TRUE(engine::ParseJson(R"({"a": "x", "b": "y", "c": 3})", "t.json", j, error));
    DataReader r("t.json");
    EXPECT_EQ(r.Number(j, "", "a"), 0.0f);
    EXPECT_EQ(r.Number(j, "", "b"), 0.0f);
    EXPECT_EQ(r.Number(j, "", "c"), 0.0f);  // a default, not 3: the section is already broken
    EXPECT_EQ(r.Error(), "t.json: a: expected a number");
}

}  // namespace
