#pragma once
/// The bot that plays the game as a player would. Once a frame, in the input phase, it looks at the
/// scene (the components' public fields, the level's objects, a ground probe) and answers only with
/// a player's inputs through the engine's feed: the stick, the named controls, a name typed into a
/// field, a tap on an advert's close control. It never writes the game, so a recording of a bot
/// run replays without the bot.
///
/// Three layers: a planner that picks the next door, floor or the street and the route there
/// (tower_map.h), a reactive layer for the shots coming at the agent, the gunmen facing him, the
/// boss and the charges, and a steering layer that turns a target into the stick and the buttons.
///
/// Ownership: borrows the engine; holds pointers into the current scene only until the scene
/// changes. A steady frame allocates nothing: the scene's pieces are gathered when it loads.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "game/autoplay/tower_map.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace game {
class Sc_Boss;
class Sc_BulletBoss;
class Sc_BulletEnemy;
class Sc_Elevator;
class Sc_Enemy;
class Sc_GameManager;
class Sc_Player;
}  // namespace game

namespace game::autoplay {

struct Settings {
    /// The level the run ends after (its car reached); 5 is the whole game.
    int lastLevel = 5;
    /// Game seconds a level may take before the bot gives up on it.
    double levelSeconds = 900;
    std::string name = "Bot";
};

/// One level as the bot played it.
struct LevelResult {
    int level = 0;
    bool won = false;
    int deaths = 0;
    int continues = 0;
    double gameSeconds = 0;
    uint64_t frames = 0;
};

class Autoplay {
public:
    Autoplay(engine::Engine& e, Settings settings);

    /// The input phase of one frame.
    void Tick();

    bool Finished() const { return m_finished; }
    bool Won() const { return m_finished && m_failure.empty(); }
    /// Why the run ended without the last car: "" while it goes on or when it won.
    const std::string& Failure() const { return m_failure; }
    /// Levels finished so far, won or lost, in order.
    const std::vector<LevelResult>& Results() const { return m_results; }
    /// The level being played, 0 outside the levels.
    int CurrentLevel() const { return m_level.level; }

private:
    // --- Steering: the inputs of this frame ------------------------------------------------------
    void Stick(float x, float y) { m_wantX = x, m_wantY = y; }
    /// False when a press was made too recently; the caller tries again.
    bool Press(const char* operation);
    void ApplyInputs();

    // --- Scenes and panels (autoplay.cpp) --------------------------------------------------------
    void EnterScene();
    void Menu();
    bool Panels();
    bool Advert();
    void EndLevel(bool won, std::string why);
    void Fail(std::string why);

    // --- The level (autoplay_route.cpp) -----------------------------------------------------------
    bool GatherLevel();
    void PlayLevel();
    bool Free() const;
    /// The elevator whose cabin he stands in, -1 for none.
    int Riding() const;
    void Replan();
    void FollowLeg();
    void Board(const MapElevator& m);
    void Ride(const MapElevator& m);
    /// Where to wait on `stretch` for the cabin of `m`, which stands to the right when `left`.
    float WaitSpot(const MapElevator& m, int stretch, bool left) const;
    void WalkTo(float x);
    /// True when a walk from `from` to `to` would pass under a cabin that may come down on him.
    bool CrossingBlocked(float from, float to) const;
    void AtGoal();

    // --- Threats and fights (autoplay_fight.cpp) --------------------------------------------------
    /// True when a threat took the stick this frame.
    bool React();
    bool Dodge();
    bool Fight();
    bool FacingLeft() const;
    /// The route's cabin rests at his floor, fresh, or he is on his way into it.
    bool CabinWaiting() const;

    engine::Engine& m_engine;
    Settings m_settings;
    std::string m_scene;
    uint64_t m_sceneLoads = 0;
    uint64_t m_frame = 0;
    uint64_t m_sceneFrame = 0;
    bool m_needName = false;
    bool m_finished = false;
    std::string m_failure;
    std::vector<LevelResult> m_results;
    LevelResult m_level;
    double m_levelStart = 0;
    uint64_t m_levelStartFrame = 0;

    // Inputs: what the stick was last set to and what this frame asks.
    float m_stickX = 0, m_stickY = 0, m_wantX = 0, m_wantY = 0;
    const char* m_press = nullptr;
    uint64_t m_lastPressFrame = 0;

    // The level's pieces, gathered once the scene has started.
    bool m_gathered = false;
    Sc_Player* m_player = nullptr;
    Sc_GameManager* m_manager = nullptr;
    Sc_Boss* m_boss = nullptr;
    int m_bossFloor = -1;
    TowerMap m_map;
    std::vector<Sc_Enemy*> m_enemies;
    std::vector<Sc_BulletEnemy*> m_enemyShots;
    std::vector<Sc_BulletBoss*> m_bossShots;
    std::vector<uint8_t> m_goal;
    bool m_wasDead = false;
    bool m_wasLost = false;
    bool m_continued = false;
    uint64_t m_lostFrame = 0;

    // The route: the leg under way and when it was chosen.
    Leg m_leg;
    bool m_planned = false;
    int m_planFloor = -1;
    int m_planRiding = -2;
    int m_planDoors = -1;
    bool m_planBoss = false;
    double m_planTime = 0;
    bool m_goalIsDoor = false;
    // Boarding: when each cabin last came to rest (-1: not seen arriving), and whether it moved.
    std::vector<double> m_restedAt;
    std::vector<uint8_t> m_moving;
    bool m_committed = false;
    bool m_exiting = false;
    float m_exitWay = 0;
    void WatchCabins();
    /// Finds the bullets of each shooter the first time he is switched on.
    void WatchShooters();
    std::vector<uint8_t> m_shooterSeen;
    bool m_bossSeen = false;
    // Fighting: the next time a shot may be asked for.
    double m_nextShot = 0;
    double m_crouchUntil = 0;
    bool m_usedInvisible = false;
    // SL_AUTOPLAY_TRACE=1: each new leg and each death on stderr, for tuning the bot.
    bool m_trace = false;
    bool m_reacting = false;
    float m_lastDuck = 0, m_lastJump = 0;
    void Trace(const char* what) const;
};

}  // namespace game::autoplay
