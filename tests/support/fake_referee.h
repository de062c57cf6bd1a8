#pragma once
// Stand-ins for the level around a building or enemy component under test: a referee that notes
// every report and answers its three questions from switches the test sets, an agent that sits on
// a floor the test chooses, and a spawner that keeps every request. None of them acts on what it
// hears, so a test sees exactly what the component asked for and nothing the real objects would
// have done with it.

#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "game/building/building_agent.h"
#include "game/building/enemy_spawner.h"
#include "game/building/level_referee.h"

namespace engine {
class GameObject;
}

namespace testing_support {

class FakeReferee final : public game::LevelReferee {
public:
    // The switches, as a test sets them.
    bool playMoves = true;
    bool deathUnderWay = false;
    bool spawningEnded = false;

    // What it was told.
    int score = 0;   // the sum of every AddScore
    int money = 0;   // the sum of every AddMoney
    int doors = 0;   // CheckDoor calls
    int deaths = 0;  // Death calls
    int endFloorShown = 0;
    int wins = 0;  // Win calls: the agent sat in the car
    int gunmenShot = 0;
    std::vector<engine::Vector2> moneyDropped;
    std::vector<int> gadgetUpdates;  // each MakeGmGadget argument, in order

    bool PlayMoves() const override { return playMoves; }
    bool DeathUnderWay() const override { return deathUnderWay; }
    bool SpawningEnded() const override { return spawningEnded; }

    void AddScore(int n) override { score += n; }
    void AddMoney(int n) override { money += n; }
    void CreateMoney(engine::Vector2 pos) override { moneyDropped.push_back(pos); }
    void CheckDoor() override { ++doors; }
    void Death() override { ++deaths; }
    void ShowEndFloor() override { ++endFloorShown; }
    void MakeGmGadget(int n) override { gadgetUpdates.push_back(n); }
    void Win() override { ++wins; }
    void GunmanShot() override { ++gunmenShot; }
};

class FakeAgent final : public game::BuildingAgent {
public:
    int floor = 0;  // where the test puts him

    int reachedGround = 0;
    int dynamiteDeaths = 0;

    int Floor() const override { return floor; }
    void ReachGround() override { ++reachedGround; }
    void DeatchDynamite() override { ++dynamiteDeaths; }
};

class FakeSpawner final : public game::EnemySpawner {
public:
    struct FloorChange {
        int f1;
        bool b1;
    };
    struct Request {
        int channel;  // 1, 2 or 3: CreateEnemy, CreateEnemy2, CreateEnemy3
        engine::GameObject* door;
        std::string side;
    };

    std::vector<FloorChange> floorChanges;
    std::vector<Request> requests;
    std::vector<int> blasts;  // each floor a charge cleared, in order

    void MakeEnemy(int f1, bool b1) override { floorChanges.push_back({f1, b1}); }
    void CreateEnemy(engine::GameObject* door, std::string_view side) override { Note(1, door, side); }
    void CreateEnemy2(engine::GameObject* door, std::string_view side) override { Note(2, door, side); }
    void CreateEnemy3(engine::GameObject* door, std::string_view side) override { Note(3, door, side); }
    void BlastFloor(int f) override { blasts.push_back(f); }

private:
    void Note(int channel, engine::GameObject* door, std::string_view side) {
        requests.push_back({channel, door, std::string(side)});
    }
};

}  // namespace testing_support
