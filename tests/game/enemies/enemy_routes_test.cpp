// The four route tables, checked row by row against the tables as the level designers wrote them:
// each row below is their text, read by a small interpreter here and compared with what the
// enemy manager answers.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/settings_store.h"
#include "engine/log.h"
#include "game/building/sc_floor.h"
#include "game/building/sc_step.h"
#include "game/enemies/enemy_routes.h"
#include "game/enemies/sc_enemy.h"
#include "game/enemies/sc_enemy_manager.h"
#include "game/player/sc_player.h"
#include "support/fixture.h"

namespace {

using engine::Vector3;
using game::Sc_Enemy;
using Lines = std::vector<std::string>;

// The highest staircase index in the printed rows is 15, so thirty entries cover each one the
// table names.
constexpr int kFloors = 30;

/// Waypoint n of the staircase of `_Floors` entry k on one side, on its upper (down path) or lower
/// (up path) end: every point of the fixture building says where it came from.
Vector3 Waypoint(int k, bool right, bool down, int n) {
    // The tens of x carry k and the units carry n, which stays unique while n is below 10. Entry
    // 7, left side, down path, point 2 gives (72, 100, 7); the same point on the up path has y
    // 101.
    return {static_cast<float>(k * 10 + n), (right ? 200.0f : 100.0f) + (down ? 0.0f : 1.0f), 7.0f};
}

/// A manager over thirty floors, each with a staircase on both sides, an agent who never runs and
/// one enemy, both switched off so that only the requests move anything.
class RouteTest : public ::testing::Test {
protected:
    void SetUp() override {
        f.Load([&](engine::World& w) {
            manager = &w.CreateObject("Enemies").AddComponent<game::Sc_EnemyManager>();
            engine::GameObject& agentObject = w.CreateObject("Agent");
            agentObject.SetActive(false);
            agent = &agentObject.AddComponent<game::Sc_Player>();
            manager->_player = agent;
            for (int k = 0; k < kFloors; ++k) {
                auto& floor = w.CreateObject("Floor" + std::to_string(k + 1)).AddComponent<game::Sc_Floor>();
                for (bool right : {false, true}) {
                    engine::GameObject& stairs = w.CreateObject("Stairs", &floor.gameObject());
                    for (bool down : {true, false}) {
                        auto& step =
                            w.CreateObject(down ? "Upper" : "Lower", &stairs).AddComponent<game::Sc_Step>();
                        // The lists are named after the end where the walk starts: a descent
                        // follows posUPEnemy of the upper step, a climb follows posDownEnemy of
                        // the lower one.
                        auto& path = down ? step.posUPEnemy : step.posDownEnemy;
                        // Four points mean that stateMovePlayer runs from 0 to 3 during a walk,
                        // and 4 stands for a walk past its end.
                        for (int n = 0; n < 4; ++n) path.push_back(Waypoint(k, right, down, n));
                    }
                    (right ? floor.stepRight : floor.stepLeft) = &stairs;
                }
                // Entry k belongs to the object named Floor k+1. The k in the tables and in
                // Waypoint is this zero-based index, not a floor number.
                manager->_Floors.push_back(&floor);
            }
            engine::GameObject& enemyObject = w.CreateObject("Enemy");
            enemyObject.SetActive(false);
            enemy = &enemyObject.AddComponent<Sc_Enemy>();
        });
    }

    // Takes effect on the next request without a new Load, so one scene can serve several levels.
    void Level(int level) { f.e.Store().SetInt("Level", level); }
    /// A fresh enemy on floor `floor` at x, with the agent on `agentFloor` at `agentX`.
    void Place(int floor, float x, int agentFloor, float agentX) {
        // Resets the whole walk state as well as the position, since a request changes _Step,
        // _DirStep, stateMovePlayer and sometimes _Floor. A stateMovePlayer of -1 means no walk is
        // under way. The y of -3 and z of -4 come back in the expected walking goals, which change
        // x alone.
        enemy->_Floor = floor;
        enemy->_Step = false;
        enemy->_DirStep = "";
        enemy->stateMovePlayer = -1;
        enemy->transform().SetPosition({x, -3, -4});
        agent->_Floor = agentFloor;
        agent->transform().SetPosition({agentX, -3, -4});
    }
    Vector3 Ask() {
        // Marks the end of the log before the request, so that Logged() returns just the lines
        // this request wrote.
        from = f.e.GetLog().NextIndex();
        const Vector3 p = enemy->transform().Position();
        // The side is derived from the enemy's own x, and an x of exactly 0 counts as left.
        return manager->SetPosEnemy(enemy->_Floor, p.x > 0 ? "Right" : "Left", p.y, &enemy->gameObject());
    }
    // Meaningful only after Ask(), which sets the starting index.
    Lines Logged() { return f.e.GetLog().Since(from); }

    testing_support::EngineFixture f;
    game::Sc_EnemyManager* manager = nullptr;
    game::Sc_Player* agent = nullptr;
    Sc_Enemy* enemy = nullptr;
    uint64_t from = 0;
};

// --- The tables as printed ---------------------------------------------------------------------------

struct PrintedRow {
    // One row of a level's table. The columns above, below and same say where the agent is
    // relative to the enemy, and each holds a cell in the printed notation that the readers
    // further down turn into structs.
    int level;
    const char* floors;
    // Floor numbers grow downwards, so an agent above has a smaller _Floor than the enemy.
    const char* above;
    const char* below;
    // Either ordinary goals, like the other two columns, or a text starting with "continues" that
    // names the staircase walks to carry on with.
    const char* same;
    // The log lines belonging to the row. The finish text is written when a walk ends on it, with
    // the walk's state number appended.
    const char* logs;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter.
// Without it a failing row would be shown as raw bytes.
void PrintTo(const PrintedRow& r, std::ostream* os) {
    *os << "level " << r.level << " floors " << r.floors;
}

// Reading the row for level 1, floor 8: with the agent above, the enemy walks to -1.8 on the left
// half or +1.8 on the right, and the star withholds that goal on a staircase. With the agent
// below, he starts down the stairs of _Floors[7] on his own side. On the same floor he only
// carries on with such a descent.
const PrintedRow kPrinted[] = {
    {1, "3 or less, 7, 13 or more", "-1.8 / +1.8", "-1.8 / +1.8", "-1.8 / +1.8", ""},
    {1, "4, 6", "-1.8 / +1.8", "-5.4 / +5.4", "none", ""},
    {1, "5", "Centre", "Centre", "Centre", ""},
    {1, "8", "-1.8* / +1.8*", "↓7 own side", "continues ↓7 own side °", "finish \"Manager: 11+\""},
    {1, "9", "↑7 own side", "↓8L", "continues ↓8 own side and ↑7 own side",
     "\"Check\"; \"CheckTTTTTTT\"; finish \"Manager: 12+\""},
    {1, "10", "↑8L", "+5.4", "continues ↓9 own side and ↑8 own side", "finish \"Manager: 13+\""},
    {1, "11", "+5.4", "+5.4", "+5.4", ""},
    {1, "12", "-1.8 / +5.4", "-1.8 / +1.8", "none", ""},

    {2, "1 or less, 7, 8", "-1.8 / +1.8", "-1.8 / +1.8", "-1.8 / +1.8", ""},
    {2, "2", "-1.8 / +1.8", "-5.4 / +1.8", "none", ""},
    {2, "3", "-5.4*", "↓2R", "continues ↓2R °", "finish \"Manager: 11+\""},
    {2, "4", "↑2R", "↓3L", "continues ↓3L and ↑2R", "\"Check\"; \"CheckTTTTTTT\"; finish \"Manager: 12+\""},
    {2, "5", "↑3L", "↓4R", "continues ↓4R and ↑3L", "\"Check\"; \"CheckTTTTTTT\"; finish \"Manager: 12+\""},
    {2, "6", "-1.8* / ↑4R", "-1.8 / +1.8", "continues ↑4R on the right half only", "finish \"Manager: 15+\""},
    {2, "9", "-1.8 / +1.8", "-5.4 / +5.4", "none", ""},
    {2, "10, 11, 12", "-5.4 / +5.4", "-5.4 / +5.4", "-5.4 / +5.4", ""},
    {2, "13", "-5.4*", "↓12R", "continues ↓12R °", "finish \"Manager: 11+\""},
    {2, "14", "↑12R", "↓13R", "continues ↓13R °", "\"Check\"; finish \"Manager: 11+\""},
    {2, "15", "↑13R", "↓14R", "continues ↓14R °", "\"Check\"; finish \"Manager: 11+\""},
    {2, "16", "↑14R", "-5.4", "continues ↓15R °", "\"Check\"; finish \"Manager: 11+\""},
    {2, "17 or more", "none", "none", "none", ""},

    {3, "6 or less, 21 to 24", "-1.8 / +1.8", "-1.8 / +1.8", "-1.8 / +1.8", ""},
    {3, "7", "-1.8 / +1.8", "↓6L / +1.8", "continues ↓6L and ↑5L",
     "\"CheckTTTTTTT\"; finish \"Manager: 12+\""},
    {3, "8", "↑6L", "↓7L", "continues ↓7L and ↑6L", "\"Check\"; \"CheckTTTTTTT\"; finish \"Manager: 12+\""},
    {3, "9", "↑7L", "↓8L", "continues ↓8L and ↑7L", "\"Check\"; \"CheckTTTTTTT\"; finish \"Manager: 12+\""},
    {3, "10", "↑8L", "+5.4", "continues ↓9L and ↑8L", "\"Check\"; \"CheckTTTTTTT\"; finish \"Manager: 12+\""},
    {3, "11", "+5.4", "-5.4", "none", ""},
    {3, "12", "-5.4", "-5.4", "-5.4", ""},
    {3, "13", "-5.4 / +1.8", "-1.8 / Near", "none", ""},
    {3, "14, 15", "-1.8 / Near", "-1.8 / Near", "-1.8 / none", ""},
    {3, "16", "-1.8 / Near", "-5.4 / +5.4", "none", ""},
    {3, "17", "Far", "Far", "Far", ""},
    {3, "18", "Far", "-5.4", "none", ""},
    {3, "19, 20", "-5.4 / +1.8", "-1.8 / +1.8", "none / +1.8", ""},
    {3, "25 or more", "none", "none", "none", ""},

    {4, "10 or less", "-1.8 / +1.8", "-1.8 / +1.8", "-1.8 / +1.8", ""},
    {4, "11", "-1.8* / +1.8*", "↓10 own side", "continues ↓10 own side °", "finish \"Manager: 11+\""},
    {4, "12", "↑10 own side", "↓11 own side", "continues ↓11 own side and ↑10 own side",
     "\"Check\"; \"CheckTTTTTTT\"; finish \"Manager: 12+\""},
    {4, "13", "↑11 own side", "↓12 own side", "continues ↓12 own side and ↑11 own side",
     "finish \"Manager: 13+\""},
    {4, "14", "↑12 own side", "-1.8* / ↓13R", "continues ↓13R on the right half only",
     "finish \"Manager: 14+\""},
    {4, "15", "-1.8* / ↑13R", "-1.8 / +1.8", "continues ↑13R on the right half only",
     "finish \"Manager: 15+\""},
    {4, "16", "-1.8* / +1.8*", "-5.4*", "none", ""},
    {4, "17", "-5.4*", "-5.4*", "-5.4*", ""},
    {4, "18, 22, 23", "-5.4*", "+5.4*", "none", ""},
    {4, "19", "-1.8* / +5.4*", "-1.8* / +1.8*", "none", ""},
    {4, "20", "-1.8* / +1.8*", "-5.4* / +1.8*", "none", ""},
    {4, "21", "-1.8* / +1.8*", "-5.4* / +5.4*", "none", ""},
    {4, "24 or more", "none", "none", "none", ""},
};

// --- Reading the printed notation -----------------------------------------------------------------

std::vector<std::string> Split(const std::string& s, const std::string& sep) {
    // Yields at least one part: text without the separator comes back whole, which lets ReadCell
    // take parts[0] without checking.
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t next; (next = s.find(sep, at)) != std::string::npos; at = next + sep.size())
        out.push_back(s.substr(at, next - at));
    out.push_back(s.substr(at));
    return out;
}

/// The floors a row names, as sample floors: each end of each range, and a few past an open end.
std::vector<int> SampleFloors(const std::string& text) {
    // "3 or less, 7, 13 or more" becomes 3, 2, -2, 7, 13, 14, 18.
    std::vector<int> out;
    for (const std::string& part : Split(text, ", ")) {
        std::istringstream in(part);
        int a = 0;
        std::string word;
        in >> a >> word;
        // For a plain number such as "7" the second read fails and leaves word empty, so the last
        // branch takes it.
        if (word == "or") {
            in >> word;
            for (int d : {0, 1, 5}) out.push_back(word == "less" ? a - d : a + d);
        } else if (word == "to") {
            int b = 0;
            in >> b;
            // A closed range is tested in full: "21 to 24" gives 21, 22, 23 and 24.
            for (int x = a; x <= b; ++x) out.push_back(x);
        } else {
            out.push_back(a);
        }
    }
    return out;
}

struct Stair {
    // A negative index marks a staircase the row does not name; ExpectContinuation tests for it.
    int k = -1;
    char side = 'O';  // 'O' own side, 'L', 'R'
    bool down = true;
};

/// "↓7 own side", "↑12R", "↓6L".
Stair ReadStair(std::string s) {
    Stair st;
    st.down = s.rfind("↓", 0) == 0;
    // Both arrows take three bytes in UTF-8, so cutting off the length of one also removes the
    // other.
    s = s.substr(std::string("↓").size());
    // stoi stops at the first character that is not a digit, so "7 own side" gives 7 and "12R"
    // gives 12.
    st.k = std::stoi(s);
    const size_t digits = s.find_first_not_of("0123456789");
    // In "12R" the first character after the digits is the side letter itself. The "own side" test
    // has to come first, or a space would be taken as the side.
    st.side = digits == std::string::npos ? 'O' : s.find("own side") != std::string::npos ? 'O' : s[digits];
    return st;
}

struct Half {
    // None expects the zero vector and Walk a fixed x. Near and Far pick one of two x values by
    // whether the agent is left of the enemy, Centre by the sign of the agent's x. Step starts a
    // staircase.
    enum Kind { None, Walk, Step, Near, Far, Centre } kind = None;
    float x = 0;
    bool star = false;
    Stair stair;
};

Half ReadHalf(const std::string& s) {
    Half h;
    // Must return before the number is parsed, because stof throws on text that does not start
    // with a number.
    if (s == "none") return h;
    if (s == "Near" || s == "Far" || s == "Centre") {
        h.kind = s == "Near" ? Half::Near : s == "Far" ? Half::Far : Half::Centre;
        return h;
    }
    if (s.rfind("↓", 0) == 0 || s.rfind("↑", 0) == 0) {
        h.kind = Half::Step;
        h.stair = ReadStair(s);
        return h;
    }
    h.kind = Half::Walk;
    // stof accepts the leading plus sign and stops at the star, so "+1.8*" gives 1.8 and the star
    // is read separately from the last character.
    h.x = std::stof(s);
    h.star = s.back() == '*';
    return h;
}

/// Left half, right half.
std::pair<Half, Half> ReadCell(const std::string& s) {
    const std::vector<std::string> parts = Split(s, " / ");
    // A cell without a slash, such as "Far" or "+5.4", holds for both halves of the floor.
    return {ReadHalf(parts[0]), ReadHalf(parts.size() > 1 ? parts[1] : parts[0])};
}

struct Continuation {
    // degree stands for the ° mark: a continued descent then leaves _Step as it found it instead
    // of setting it.
    bool rightOnly = false, degree = false;
    Stair down, up;  // k < 0: none
};

Continuation ReadContinuation(std::string s) {
    Continuation c;
    s = s.substr(std::string("continues ").size());
    const std::string rightOnly = " on the right half only";
    if (s.size() > rightOnly.size() && s.ends_with(rightOnly)) {
        c.rightOnly = true;
        s.resize(s.size() - rightOnly.size());
    }
    if (s.ends_with(" °")) {
        c.degree = true;
        // The degree sign is more than one byte in UTF-8, so the cut uses the string's size and
        // not a count of characters.
        s.resize(s.size() - std::string(" °").size());
    }
    // The arrow decides which member is filled, so the order in the text does not matter. "↓9L and
    // ↑8L" sets down to 9 and up to 8; a direction not named keeps its k of -1.
    for (const std::string& part : Split(s, " and ")) {
        const Stair st = ReadStair(part);
        (st.down ? c.down : c.up) = st;
    }
    return c;
}

struct Logs {
    bool check = false, checkT = false;
    std::string finish;
};

Logs ReadLogs(const std::string& s) {
    Logs l;
    // The quotes are part of the search text. Without them "Check" would also be found inside
    // "CheckTTTTTTT".
    l.check = s.find("\"Check\"") != std::string::npos;
    l.checkT = s.find("\"CheckTTTTTTT\"") != std::string::npos;
    if (const size_t at = s.find("finish \""); at != std::string::npos) {
        // Skips past the opening quote, so that finish \"Manager: 11+\" yields Manager: 11+
        // without its quotes.
        const size_t open = at + std::string("finish \"").size();
        l.finish = s.substr(open, s.find('"', open) - open);
    }
    return l;
}

// --- The check ----------------------------------------------------------------------------------

enum class Agent { Above, Below, Same };

// Each row of kPrinted becomes a test of its own, with the scene built afresh by SetUp.
class RouteTableRows : public RouteTest, public ::testing::WithParamInterface<PrintedRow> {
protected:
    /// The printed half's answer for an enemy at `x` with the agent at `agentX` on `agentFloor`.
    void ExpectHalf(const Half& h, const Logs& logs, int floor, float x, int agentFloor,
                    const std::string& at) {
        const bool right = x > 0;
        // The agent stands once on either side of the enemy, who is at -3 or 3. This exercises
        // both choices of Near, Far and Centre and shows that the other goals ignore his x.
        for (float agentX : {-6.5f, 6.5f}) {
            SCOPED_TRACE(at + " agent x " + std::to_string(agentX));
            Place(floor, x, agentFloor, agentX);
            const Vector3 got = Ask();
            switch (h.kind) {
                case Half::None:
                    // The zero vector is the manager's answer for no goal.
                    EXPECT_EQ(got, (Vector3{0, 0, 0}));
                    break;
                case Half::Walk:
                    EXPECT_EQ(got, (Vector3{h.x, -3, -4}));
                    break;
                case Half::Near:
                    // For an enemy at 3, an agent at -6.5 gives 1.8 and one at 6.5 gives 5.4.
                    EXPECT_EQ(got, (Vector3{agentX < x ? 1.8f : 5.4f, -3, -4}));
                    break;
                case Half::Far:
                    EXPECT_EQ(got, (Vector3{agentX < x ? -5.4f : 5.4f, -3, -4}));
                    break;
                case Half::Centre:
                    EXPECT_EQ(got, (Vector3{agentX > 0 ? 5.4f : -5.4f, -3, -4}));
                    break;
                case Half::Step: {
                    const bool stairRight = h.stair.side == 'O' ? right : h.stair.side == 'R';
                    // A fresh walk begins at waypoint 0. "Own side" is resolved from the enemy's
                    // half, while a printed letter sends him to that side from either half.
                    EXPECT_EQ(got, Waypoint(h.stair.k, stairRight, h.stair.down, 0));
                    EXPECT_EQ(enemy->_DirStep, h.stair.down ? "Down" : "Up");
                    EXPECT_TRUE(enemy->_Step);
                    EXPECT_EQ(enemy->stateMovePlayer, 0);
                    // The number in front is stateMovePlayer as it was before the request, -1 for
                    // an enemy not yet walking.
                    const bool checked = Logged() == Lines{"-1Check"};
                    // The line belongs to starting a climb, so a descent from the same row must
                    // not write it.
                    EXPECT_EQ(checked, logs.check && !h.stair.down) << "the Check line";
                    break;
                }
            }
            if (h.kind != Half::Step) {
                EXPECT_EQ(Logged(), Lines{});
            }
            // A starred goal is withheld from an enemy on a staircase.
            if (h.kind == Half::Walk) {
                // The enemy is placed again before the second request, so that it starts from a
                // clean state with _Step as the one difference.
                Place(floor, x, agentFloor, agentX);
                enemy->_Step = true;
                EXPECT_EQ(Ask(), (h.star ? Vector3{0, 0, 0} : Vector3{h.x, -3, -4}));
            }
        }
    }

    void ExpectContinuation(const Continuation& c, const Logs& logs, int floor, float x) {
        const bool right = x > 0;
        // The number in front is again the walk state on entry, here 1.
        const std::string checkT = logs.checkT ? "1CheckTTTTTTT" : "";
        // Not walking a staircase: nothing to continue.
        Place(floor, x, floor, 0);
        EXPECT_EQ(Ask(), (Vector3{0, 0, 0}));
        // This line is written even when there is no walk to continue, with the idle state -1 in
        // front.
        EXPECT_EQ(Logged(), logs.checkT ? Lines{"-1CheckTTTTTTT"} : Lines{});
        for (bool down : {true, false}) {
            SCOPED_TRACE(down ? "walking down" : "walking up");
            const Stair& st = down ? c.down : c.up;
            // For level 2, floor 6, an enemy climbing on the left half gets no goal, while one on
            // the right goes on.
            const bool carriesOn = st.k >= 0 && (!c.rightOnly || right);
            Place(floor, x, floor, 0);
            enemy->_DirStep = down ? "Down" : "Up";
            enemy->stateMovePlayer = 1;
            // Starting from false makes the effect on _Step visible: it must turn true, except on
            // a descent marked °.
            enemy->_Step = false;
            const Vector3 got = Ask();
            Lines want;
            if (logs.checkT) want.push_back(checkT);
            if (carriesOn) {
                const bool stairRight = st.side == 'O' ? right : st.side == 'R';
                // Entering with state 1 must advance by one and answer with waypoint 2 of the same
                // walk.
                EXPECT_EQ(got, Waypoint(st.k, stairRight, down, 2));
                EXPECT_EQ(enemy->stateMovePlayer, 2);
                EXPECT_EQ(enemy->_Step, !(down && c.degree)) << "the ° mark keeps _Step as it was";
                EXPECT_FLOAT_EQ(enemy->transform().Position().z, 1.0f);
                // The order of the expected lines counts: the CheckTTTTTTT line precedes the Check
                // line. Both carry the state before it advances to 2.
                if (!down && logs.check) want.push_back("1Check");
            } else {
                EXPECT_EQ(got, (Vector3{0, 0, 0}));
                // A refused continuation must leave the walk state alone and not cancel the walk.
                EXPECT_EQ(enemy->stateMovePlayer, 1);
            }
            EXPECT_EQ(Logged(), want);
        }
        // A walk past its last waypoint is finished here with the row's own line.
        Place(floor, x, floor, 0);
        enemy->_DirStep = "Up";
        // The waypoints are 0 to 3, so 4 says that the last one has been passed.
        enemy->stateMovePlayer = 4;
        enemy->_Step = true;
        EXPECT_EQ(Ask(), (Vector3{0, 0, 0}));
        Lines want;
        if (logs.checkT) want.push_back("4CheckTTTTTTT");
        // The state number is appended to the row's text: "Manager: 11+" is logged as "Manager:
        // 11+4".
        want.push_back(logs.finish + "4");
        EXPECT_EQ(Logged(), want);
        // A finished climb lowers the floor number by one; the walk fields are then cleared so
        // that the next request can start afresh.
        EXPECT_EQ(enemy->_Floor, floor - 1);
        EXPECT_EQ(enemy->stateMovePlayer, -1);
        EXPECT_FALSE(enemy->_Step);
        EXPECT_EQ(enemy->_DirStep, "");
    }
};

TEST_P(RouteTableRows, AnswerAsPrinted) {
    const PrintedRow& row = GetParam();
    const Logs logs = ReadLogs(row.logs);
    const auto above = ReadCell(row.above), below = ReadCell(row.below);
    // Decides how the last column is read, since ReadCell cannot parse a continuation and
    // ReadContinuation expects its prefix.
    const bool continues = std::string(row.same).rfind("continues", 0) == 0;
    // Level 5 shares level 4's table.
    for (int level : row.level == 4 ? std::vector<int>{4, 5} : std::vector<int>{row.level}) {
        Level(level);
        for (int floor : SampleFloors(row.floors)) {
            for (float x : {-3.0f, 3.0f}) {
                const std::string at = "level " + std::to_string(level) + " floor " + std::to_string(floor) +
                                       (x > 0 ? " right" : " left");
                SCOPED_TRACE(at);
                // Two floors up and, below, three floors down: the answer must depend on the
                // direction and not on an adjacent floor.
                ExpectHalf(x > 0 ? above.second : above.first, logs, floor, x, floor - 2,
                           at + " agent above");
                ExpectHalf(x > 0 ? below.second : below.first, logs, floor, x, floor + 3,
                           at + " agent below");
                if (continues) {
                    ExpectContinuation(ReadContinuation(row.same), logs, floor, x);
                } else {
                    const auto same = ReadCell(row.same);
                    ExpectHalf(x > 0 ? same.second : same.first, logs, floor, x, floor, at + " same floor");
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, RouteTableRows, ::testing::ValuesIn(kPrinted));

TEST(RouteTables, EveryFloorFallsUnderExactlyOneRow) {
    for (int level = 1; level <= 4; ++level)
        for (int f : {INT_MIN + 1, -100, -1, 0, 1, 2, 5, 9, 13, 17, 24, 25, 29, 30, 100, INT_MAX}) {
            const game::routes::Table table = game::routes::TableFor(level);
            // Exactly one match rules out both gaps and overlaps. The extreme integers check that
            // the rows with open ends really have no limit.
            EXPECT_EQ(std::count_if(table.begin(), table.end(), [&](const auto& r) { return r.Holds(f); }), 1)
                << "level " << level << " floor " << f;
        }
    // The second pass looks up each floor from -3 to 40, where the first one takes samples.
    for (int level = 1; level <= 4; ++level)
        for (int f = -3; f <= 40; ++f)
            EXPECT_NE(game::routes::FindRow(game::routes::TableFor(level), f), nullptr);
}

TEST_F(RouteTest, LevelZeroAndBelowHaveNoGoals) {
    // These levels have no table, so the request must answer with no goal and not start a walk.
    for (int level : {0, -2}) {
        Level(level);
        for (int floor : {1, 8, 12}) {
            Place(floor, -3, floor + 2, -6);
            EXPECT_EQ(Ask(), (Vector3{0, 0, 0}));
            EXPECT_EQ(enemy->stateMovePlayer, -1);
        }
    }
}

TEST_F(RouteTest, LevelOneDescentFromTheEighthFloorTakesFiveRequests) {
    Level(1);
    Place(8, -3, 10, -2);
    // The z the enemy is left at once request n has returned: unchanged for the first waypoint, 1
    // on the way to the two middle ones, and back to -4 for the last.
    const float zBefore[] = {-4, 1, 1, -4};
    for (int n = 0; n < 4; ++n) {
        const Vector3 got = Ask();
        EXPECT_EQ(got, Waypoint(7, false, true, n)) << "request " << n;
        EXPECT_FLOAT_EQ(enemy->transform().Position().z, zBefore[n]) << "request " << n;
        // The floor number stays at 8 through the four waypoints; the fifth request is what moves
        // him to 9 and clears the walk.
        EXPECT_EQ(enemy->_Floor, 8);
    }
    EXPECT_EQ(Ask(), (Vector3{0, 0, 0}));
    EXPECT_EQ(enemy->_Floor, 9);
    EXPECT_EQ(enemy->stateMovePlayer, -1);
    EXPECT_FALSE(enemy->_Step);
    EXPECT_EQ(enemy->_DirStep, "");
}

TEST_F(RouteTest, AClimbFlipsToADescentWhenTheAgentDropsBelow) {
    Level(4);
    Place(12, 3, 11, 2);
    enemy->_Step = true;
    enemy->_DirStep = "Up";
    enemy->stateMovePlayer = 2;
    // The agent goes from above the enemy, on 11, to below him, on 14, in the middle of the climb.
    agent->_Floor = 14;
    // The position in the walk survives the turn: state 2 advances to 3, but the point now comes
    // from the down path of _Floors[11], the row's staircase for an agent below. The next request
    // finishes it as a descent, from floor 12 to 13.
    EXPECT_EQ(Ask(), Waypoint(11, true, true, 3));
    EXPECT_EQ(enemy->_DirStep, "Down");
    EXPECT_FLOAT_EQ(enemy->transform().Position().z, -4.0f);
    EXPECT_EQ(Ask(), (Vector3{0, 0, 0}));
    EXPECT_EQ(enemy->_Floor, 13);
}

TEST_F(RouteTest, AStaircaseTheLevelLacksGivesNoGoalAndLeavesTheWalkAlone) {
    Level(1);
    // This is the staircase that the level 1 row for floor 8 names for an enemy on the left with
    // the agent below.
    manager->_Floors[7]->stepLeft = nullptr;
    Place(8, -3, 10, -2);
    EXPECT_EQ(Ask(), (Vector3{0, 0, 0}));
    // The walk fields must not be set before the staircase is known to exist, or he would count as
    // walking with no waypoints to follow.
    EXPECT_EQ(enemy->stateMovePlayer, -1);
    EXPECT_FALSE(enemy->_Step);
}

}  // namespace
