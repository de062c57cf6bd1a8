// The one reader every data file goes through: what it refuses, and that it says where.

#include "engine/data/data_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::DataReader;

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
