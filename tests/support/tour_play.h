#pragma once
// The sandbox tower without gunmen ("BuildingTour", street on floor 7, boss on floor 5) played with
// the stick, for tests of what the HUD shows as the agent goes round: an engine of its own (saves
// in memory, or in a folder to outlive it), the scene loaded, and the moves a thumb makes.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/building/sc_elevator.h"
#include "game/player/sc_player.h"
#include "game/rules/saved_keys.h"
#include "game/scenes/scene_catalog.h"
#include "support/fixture.h"

namespace testing_support {

class TourPlay {
public:
    /// `dataDir` empty keeps the saves in memory; `name` becomes the current player's.
    explicit TourPlay(const std::filesystem::path& dataDir = {}, const std::string& name = "Newbie")
        : e(std::make_unique<engine::Engine>(
              engine::EngineConfig{.seed = 1, .echoLog = false, .dataDir = dataDir})) {
        game::RegisterScenes(*e);
        e->Store().SetString(game::keys::kName, name);
        e->Store().SetInt(game::keys::kLevel, 1);
        Load();
    }
    /// The tower again from its start, in the same engine and store.
    void Load() {
        e->Scenes().LoadScene("BuildingTour");
        e->RunFrame(1.0 / 60);
        p = e->GetWorld().FindObjectOfType<game::Sc_Player>();
        start = e->GetWorld().FindByPath("Elevator1")->GetComponent<game::Sc_Elevator>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) e->RunFrame(1.0 / 60);
    }
    bool Until(const std::function<bool()>& f, double seconds) { return FramesUntil(*e, f, seconds); }
    /// A push of the stick held for two frames, then let go: one action, as a thumb gives it.
    void Push(float x, float y) {
        e->Input().SetJoystick(x, y);
        Frames(2);
        e->Input().SetJoystick(0, 0);
    }
    /// Walks with the stick held until `arrived`, then lets go.
    bool WalkUntil(float dir, const std::function<bool()>& arrived, double seconds = 8) {
        e->Input().SetJoystick(dir, 0);
        const bool ok = Until(arrived, seconds);
        e->Input().SetJoystick(0, 0);
        return ok;
    }
    bool StartStopped(int stop) const {
        return start->state == "Idle" && start->index_Floor == stop && !start->move;
    }
    /// The opening walk and ride: the start elevator standing at the first floor with him aboard.
    bool RideToFirstFloor() {
        return Until([&] { return StartStopped(0) && p->movePlayer; }, 10);
    }
    /// Out of the first floor's cabin onto the floor, short of the door on its right.
    bool StepOutOfTheCabin() {
        return WalkUntil(1, [&] { return p->transform().Position().x > -1.9f; });
    }
    /// From there to the zone of that door.
    bool WalkToFirstDoor() {
        return WalkUntil(1, [&] { return p->onDLeft; });
    }
    /// One stop down with the start elevator, and the frames it takes him to count the new floor.
    bool RideOneStopDown(int toStop) {
        Push(0, -1);
        const bool ok = Until([&] { return StartStopped(toStop); }, 5);
        Frames(2);
        return ok;
    }

    std::unique_ptr<engine::Engine> e;
    game::Sc_Player* p = nullptr;
    game::Sc_Elevator* start = nullptr;
};

}  // namespace testing_support
