#pragma once
/// The level's enemy spawner and route keeper. Whenever the agent reaches another floor it asks that
/// floor for a door (Sc_Floor::ChooseDoor), places an enemy from its pools there and lets it step out;
/// three channels run side by side, and the boss is brought in on the boss floor.
///
/// Ownership: every pointer is a scene reference the level data fills in; the pools' enemies live in
/// the scene and are only switched on and off. Callbacks: the agent calls MakeEnemy on every change of
/// floor; a floor's door sequence calls CreateEnemy / CreateEnemy2 / CreateEnemy3 with the door it chose
/// and its side ("Left" or "Right"); an enemy calls CheckDeath when its death begins.

#include <string_view>
#include <vector>

#include "engine/component.h"

namespace engine {
class GameObject;
}

namespace game {

class Sc_Floor;
class Sc_GameManager;
class Sc_Player;

class Sc_EnemyManager : public engine::Component {
public:
    Sc_EnemyManager() = default;

    // --- Fields, in the order the level data lists them ----------------------------------------
    engine::GameObject* _Boss = nullptr;
    Sc_GameManager* _manager = nullptr;
    /// Index k holds the floor the agent counts as k + 1.
    std::vector<Sc_Floor*> _Floors;
    Sc_Player* _player = nullptr;
    float _Dis = 0;
    std::vector<engine::GameObject*> Enemy1;
    std::vector<engine::GameObject*> Enemy2;
    int indexEnemy1 = 0;
    int indexEnemy2 = 0;
    engine::GameObject* enemy = nullptr;
    engine::GameObject* enemy2 = nullptr;
    engine::GameObject* enemy3 = nullptr;
    int _Floor = 0;
    int _Floor2 = 0;
    int _floorIndex = -1;
    int na = 0;
    float makeEnemy1 = 0;
    float makeEnemy2 = 0;
    float makeEnemy3 = 0;
    bool makeBoss = true;
    bool _let = true;

    void Inspect(engine::Inspector& in) override;

    // --- Called by the agent --------------------------------------------------------------------
    /// A change of floor: `f1` is the new floor number minus 1; `b1` is handed on and never read.
    void MakeEnemy(int f1, bool b1);

    // --- Called by a floor's door choice --------------------------------------------------------
    /// Channel 1, 2 and 3 placements at `gm`, the chosen door leaf, on side `str`.
    void CreateEnemy(engine::GameObject* gm, std::string_view str);
    void CreateEnemy2(engine::GameObject* gm, std::string_view str);
    void CreateEnemy3(engine::GameObject* gm, std::string_view str);

    /// Channel 2's request for floor index `f`; `b` is not read.
    void MakeEnemy2(int f, bool b);

    // --- Called by an enemy ---------------------------------------------------------------------
    /// Empties every channel slot holding `gm`.
    void CheckDeath(engine::GameObject* gm);
};

}  // namespace game
