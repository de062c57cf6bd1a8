#pragma once
// A floor to fight on: the agent (skeleton, both body boxes, a body without gravity, the two probes
// and a bullet pool of the real agent's bullets), the game manager with its health icons and panels,
// and an audio manager playing into a recorder. Every frame is exactly one physics step.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/recording_backend.h"
#include "engine/data/settings_store.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/pool.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/control/sc_game_manager.h"
#include "game/enemies/sc_bullet.h"
#include "game/player/sc_player.h"
#include "game/scenes/game_components.h"
#include "game/services/sc_audio_manager.h"
#include "support/agent_probes.h"
#include "support/agent_skeleton.h"
#include "support/fixture.h"
#include "support/recorded_audio.h"

namespace testing_support {

class FightRig {
public:
    using Extra = std::function<void(engine::World&, FightRig&)>;
    static constexpr double kStep = 0.02;
    static constexpr float kSpRun = 2.5f;
    static constexpr float kMuzzleX = -0.6f;  // in front of him: the art faces left

    explicit FightRig(const Extra& extra = {}, int poolSize = 3) {
        audio = RecordingAudio(recorder);
        AddShortClips(*audio, {"shot", "light", "lose", "money", "click", "music_game", "music_menu", "hit",
                               "enemy_shot", "boss_shot", "elevator_start", "elevator_stop", "door", "jump",
                               "level_won", "game_over"});
        f.e.SetAudio(audio.get());
        game::RegisterGameComponents(f.e.Components());
        auto skeletonData = AgentTestSkeleton();
        f.Load([this, extra, poolSize, data = skeletonData](engine::World& w) {
            game::BuildAudioManager(w);
            manager = &w.CreateObject("Manager").AddComponent<game::Sc_GameManager>();
            for (int i = 0; i < 3; ++i) manager->gm_Health[i] = &w.CreateObject("Heart" + std::to_string(i));

            engine::GameObject& o = w.CreateObject("Agent");
            o.SetTag("Player");
            o.SetLayer(engine::Layer::Player);
            o.transform().SetPosition({0, 0, -4});
            o.transform().SetLocalRotation(engine::Quaternion::Euler(0, 180, 0));  // as goalRot starts
            body = &o.AddComponent<engine::Rigidbody2D>();
            body->SetGravityScale(0);
            skeleton = &o.AddComponent<engine::SkeletonAnimation>(data);
            auto& stand =
                o.AddComponent<engine::BoxCollider2D>(engine::Vector2{0.5f, 1.7f}, engine::Vector2{0, 0.85f});
            auto& crouch =
                o.AddComponent<engine::BoxCollider2D>(engine::Vector2{0.5f, 1.1f}, engine::Vector2{0, 0.55f});
            engine::GameObject& feet = w.CreateObject("Feet", &o);
            engine::GameObject& head = w.CreateObject("Head", &o);
            head.transform().SetLocalPosition({0, 1.95f, 0});
            pool = &w.CreateObject("Bullet", &o);
            pool->transform().SetLocalPosition({kMuzzleX, 1.2f, 0});
            pool->AddComponent<engine::Pool>("bullet_agent", poolSize);

            p = &o.AddComponent<game::Sc_Player>();
            p->endFloor = 30;
            p->betFloor = 3;
            p->posXFloor.assign(31, 0);
            p->_manager = manager;
            GiveProbes(*p, feet.transform(), head.transform());
            p->_collider = {&stand, &crouch};
            p->rb = body;
            p->skA = skeleton;
            p->spRun = kSpRun;
            p->Bullet = pool;
            manager->_player = p;
            if (extra) extra(w, *this);
        });
        recorder->Clear();
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) f.e.RunFrame(kStep);
    }
    void Seconds(double s) { Steps(static_cast<int>(s / kStep + 0.5)); }
    /// Steps until `done`; how many it took, or -1 past `limit`.
    int StepsUntil(const std::function<bool()>& done, int limit = 1000) {
        for (int n = 1; n <= limit; ++n) {
            Steps(1);
            if (done()) return n;
        }
        return -1;
    }
    /// Turned at once, body and goal alike (he eases toward goalRot only with spRot set).
    void Face(float yDeg) {
        p->goalRot = engine::Quaternion::Euler(0, yDeg, 0);
        p->transform().SetLocalRotation(p->goalRot);
    }
    /// Joystick down for one step, as a thumb crouches him.
    void Crouch() {
        f.e.Input().SetJoystick(0, -1);
        Steps(1);
        f.e.Input().SetJoystick(0, 0);
    }
    std::string Showing() const { return std::string(skeleton->CurrentAnimationName(0)); }
    engine::SettingsStore& Prefs() { return f.e.Store(); }
    engine::World& world() { return f.world(); }
    int Played(const std::string& clip) const { return OneShotsOf(*recorder, clip); }
    /// The agent's bullets out of the pool, in flight.
    std::vector<game::Sc_Bullet*> Flying() {
        std::vector<game::Sc_Bullet*> out;
        for (const auto& o : world().Objects())
            if (auto* b = o->GetComponent<game::Sc_Bullet>();
                b && o->ActiveSelf() && !o->transform().Parent())
                out.push_back(b);
        return out;
    }
    /// A trigger box on `layer` at `at`, tagged `tag`, standing still.
    static engine::GameObject& Box(engine::World& w, const char* name, const char* tag, int layer,
                                   engine::Vector2 at, engine::Vector2 size,
                                   engine::GameObject* parent = nullptr) {
        engine::GameObject& o = w.CreateObject(name, parent);
        o.SetTag(tag);
        o.SetLayer(layer);
        o.transform().SetPosition({at.x, at.y, 0});
        o.AddComponent<engine::BoxCollider2D>(size, engine::Vector2{}, true);
        return o;
    }

    // Declared before the engine so the scene's sources go first.
    std::unique_ptr<engine::AudioSystem> audio;
    engine::RecordingBackend* recorder = nullptr;
    EngineFixture f;
    game::Sc_GameManager* manager = nullptr;
    game::Sc_Player* p = nullptr;
    engine::Rigidbody2D* body = nullptr;
    engine::SkeletonAnimation* skeleton = nullptr;
    engine::GameObject* pool = nullptr;
};

}  // namespace testing_support
