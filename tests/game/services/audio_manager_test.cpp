// The audio manager through the recording backend: one survivor across scenes, the two saved
// switches, effects layered on the effects source, and the music switch by build position.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/recording_backend.h"
#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "engine/scene/pool.h"
#include "game/building/sc_door.h"
#include "game/building/sc_elevator.h"
#include "game/enemies/sc_bullet.h"
#include "game/scenes/game_components.h"
#include "game/services/sc_audio_manager.h"
#include "support/fight_rig.h"
#include "support/fixture.h"
#include "support/recorded_audio.h"

namespace {

using Call = engine::RecordingBackend::Call;
using game::Sc_AudioManager;

using testing_support::Silence;

// Plays every sound into a recording backend, so the tests can ask which clip ran on which source.
// Each registered scene builds an audio manager of its own, and the tests reach the one that stays
// through the static instance.
struct AudioManagerTest : ::testing::Test {
    AudioManagerTest() {
        // rec is still null here and is filled in by this call. The tests then drive the clock and
        // read the events through it, while audio keeps the ownership.
        audio = testing_support::RecordingAudio(rec);
        f.e.SetAudio(audio.get());
        for (const char* name : {"click", "shot", "light", "lose", "enemy_death", "money", "bonus500",
                                 "dynamite_beep", "hit", "enemy_shot", "boss_shot", "elevator_start",
                                 "elevator_stop", "door", "jump", "level_won", "game_over"})
            audio->AddClip(Silence(name, 0.2));
        audio->AddClip(Silence("explosion", 3.0));  // long enough to be cut off mid-way
        audio->AddClip(Silence("music_menu", 20));
        audio->AddClip(Silence("music_game", 20));
        game::RegisterGameComponents(f.e.Components());

        // Build positions as the game's list uses them: 1 the menu, 2 the first level.
        for (const char* name : {"Open", "Menu", "Level", "Later"})
            f.e.Scenes().Register(name, [](engine::Engine& eng) { game::BuildAudioManager(eng.GetWorld()); });
        // Registered but left out of the build list below, which gives a scene that can be loaded
        // yet has no build position.
        f.e.Scenes().Register("Unlisted",
                              [](engine::Engine& eng) { game::BuildAudioManager(eng.GetWorld()); });
        // Positions count from 0, so "Menu" is 1 and "Level" is 2. "Open" and "Later" are there as
        // listed scenes on either side of those two.
        f.e.Scenes().SetBuildList({"Open", "Menu", "Level", "Later"});
    }

    // Runs one frame after the load, so a caller touches the manager only once the new scene has
    // had a frame.
    void Enter(const char* scene) {
        f.e.Scenes().LoadScene(scene);
        f.Frames(1);
    }
    // Dereferences the static instance unchecked, so a test must enter a scene first.
    Sc_AudioManager& Manager() { return *Sc_AudioManager::instance; }
    // Index 0 is the effects source, 1 the menu tune and 2 the game tune. A wrong index throws
    // through at() instead of reading past the end.
    engine::AudioSourceId SourceId(size_t i) { return Manager()._Audio.at(i)->Id(); }
    // Asks the backend rather than the component, so it is true while at least one voice still
    // sounds on that source.
    bool Playing(size_t i) { return !rec->Playing(SourceId(i)).empty(); }
    engine::SettingsStore& Prefs() { return f.e.Store(); }

    // The audio system outlives the engine, whose sources stop through it as they go.
    std::unique_ptr<engine::AudioSystem> audio;
    engine::RecordingBackend* rec = nullptr;
    testing_support::EngineFixture f;
};

TEST_F(AudioManagerTest, OneSurvivorAcrossSceneLoadsAndTheCopyNeverPlays) {
    Enter("Menu");
    ASSERT_NE(Sc_AudioManager::instance, nullptr);
    Sc_AudioManager* first = Sc_AudioManager::instance;
    ASSERT_EQ(first->_Audio.size(), 3u);
    // The ids are taken before the second scene loads, so the check at the end compares against
    // the first manager's sources even if the instance were replaced.
    const std::vector<engine::AudioSourceId> ours{SourceId(0), SourceId(1), SourceId(2)};
    first->PlayMenu();

    Enter("Level");  // brings its own copy, which must remove itself
    f.Frames(1);
    EXPECT_EQ(Sc_AudioManager::instance, first);
    EXPECT_EQ(f.world().FindObjectsOfType<Sc_AudioManager>().size(), 1u);
    EXPECT_TRUE(Playing(1)) << "a scene change does not stop the music by itself";

    Manager().PlayFire();
    Manager().PlayGame();
    // The record is not cleared in this test, so the loop covers the sounds from before the scene
    // change as well as after it. Calls that start no sound, such as setting a volume, are passed
    // over.
    for (const auto& ev : rec->Events()) {
        if (ev.call != Call::Play && ev.call != Call::OneShot) continue;
        EXPECT_TRUE(ev.source == ours[0] || ev.source == ours[1] || ev.source == ours[2])
            << "sound on a source that is not the survivor's: " << ev.clip;
    }
}

// The instance is static and could outlast its engine. The second run would show a manager kept
// from the first, and the check after the inner scope needs the fixture to be gone by then.
TEST(AudioManagerLifetimeTest, EachEngineStartsWithoutAnInstance) {
    for (int run = 0; run < 2; ++run) {
        {
            testing_support::EngineFixture f;
            game::RegisterGameComponents(f.e.Components());
            f.Load([](engine::World& w) { game::BuildAudioManager(w); });
            ASSERT_NE(Sc_AudioManager::instance, nullptr) << "run " << run;
            EXPECT_EQ(Sc_AudioManager::instance->_Audio.size(), 3u);
        }
        EXPECT_EQ(Sc_AudioManager::instance, nullptr);
    }
}

// Calls each effect twice on the same manager, first with the switch off and then on, so the
// setting has to be read at the time of the call and not once at the start.
TEST_F(AudioManagerTest, EveryEffectPlaysOnceOnTheEffectsSourceAtFullVolumeUnlessSoundIsOff) {
    struct Case {
        void (Sc_AudioManager::*play)();
        const char* clip;
    };
    const Case cases[] = {
        {&Sc_AudioManager::PlayClick, "click"},
        {&Sc_AudioManager::PlayFire, "shot"},
        {&Sc_AudioManager::PlayLight, "light"},
        {&Sc_AudioManager::PlayLose, "lose"},
        {&Sc_AudioManager::PlayDeathEnemy, "enemy_death"},
        {&Sc_AudioManager::PlayMoney, "money"},
        {&Sc_AudioManager::Play500, "bonus500"},
        {&Sc_AudioManager::PlayDynamite, "dynamite_beep"},
        {&Sc_AudioManager::PlayDynamiteBomb, "explosion"},
        {&Sc_AudioManager::PlayHit, "hit"},
        {&Sc_AudioManager::PlayFireEnemy, "enemy_shot"},
        {&Sc_AudioManager::PlayFireBoss, "boss_shot"},
        {&Sc_AudioManager::PlayElevatorStart, "elevator_start"},
        {&Sc_AudioManager::PlayElevatorStop, "elevator_stop"},
        {&Sc_AudioManager::PlayDoor, "door"},
        {&Sc_AudioManager::PlayJump, "jump"},
        {&Sc_AudioManager::PlayWin, "level_won"},
        {&Sc_AudioManager::PlayGameOver, "game_over"},
    };
    Enter("Level");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        // The saved value is inverted: 1 means sound off and 0 means sound on.
        Prefs().SetInt("SFX", 1);
        rec->Clear();
        (Manager().*c.play)();
        EXPECT_TRUE(rec->Events().empty());

        Prefs().SetInt("SFX", 0);
        // Set before Clear, so this volume change is not among the events looked at below.
        Manager()._Audio[0]->SetVolume(0.3f);  // whatever it was left at, effects play at 1
        rec->Clear();
        (Manager().*c.play)();
        ASSERT_FALSE(rec->Events().empty());
        // Only the last event is checked, because setting the volume may be recorded ahead of the
        // one-shot. The assertion above keeps back() off an empty list.
        const auto& ev = rec->Events().back();
        EXPECT_EQ(ev.call, Call::OneShot);
        EXPECT_EQ(ev.source, SourceId(0));
        EXPECT_EQ(ev.clip, c.clip);
        EXPECT_FLOAT_EQ(ev.volume, 1.0f);
    }
}

TEST_F(AudioManagerTest, EffectsLayerOverEachOtherOnTheEffectsSource) {
    Enter("Level");
    // Five seconds is longer than the longest effect clip, 3 seconds, so an effect begun while the
    // scene started would have run out before the voices are counted.
    rec->Advance(5);
    Manager().PlayDynamiteBomb();
    Manager().PlayDynamiteBomb();  // a charge goes off with two at once
    Manager().PlayFire();
    // No time passes between the three calls, so even the 0.2 second shot is still sounding, and
    // the voices come back in the order they were started.
    const auto voices = rec->Playing(SourceId(0));
    ASSERT_EQ(voices.size(), 3u);
    EXPECT_EQ(voices[0].clip, "explosion");
    EXPECT_EQ(voices[1].clip, "explosion");
    EXPECT_EQ(voices[2].clip, "shot");
}

// StopSFX is a toggle despite its name: the first call takes the setting from 1 to 0 and clicks,
// the second takes it from 0 to 1 and silences the effects source.
TEST_F(AudioManagerTest, SoundSwitchOnPlaysOneClickAndOffCutsALongEffectButNotTheMusic) {
    Enter("Menu");
    Prefs().SetInt("SFX", 1);
    rec->Clear();
    Manager().StopSFX();
    EXPECT_EQ(Prefs().GetInt("SFX"), 0);
    ASSERT_EQ(rec->Events().size(), 2u);  // the volume set, then the click
    EXPECT_EQ(rec->Events().back().call, Call::OneShot);
    EXPECT_EQ(rec->Events().back().clip, "click");

    Manager().PlayMenu();
    Manager().PlayDynamiteBomb();
    // After half a second the 0.2 second click is over and the 3 second explosion has 2.5 seconds
    // left. Source 0 is then busy with the explosion alone, and only the switch can explain its
    // silence below.
    rec->Advance(0.5);
    ASSERT_TRUE(Playing(0));
    Manager().StopSFX();
    EXPECT_EQ(Prefs().GetInt("SFX"), 1);
    EXPECT_FALSE(Playing(0)) << "the explosion still runs after sound was switched off";
    EXPECT_TRUE(Playing(1));
}

// The switch is consulted when a tune starts but not when it stops, so a tune still running after
// the setting changed can be ended.
TEST_F(AudioManagerTest, MusicOperationsFollowTheSwitchToStartButStopRegardless) {
    Enter("Level");
    Prefs().SetInt("Music", 1);
    Manager().PlayMenu();
    Manager().PlayGame();
    EXPECT_FALSE(Playing(1));
    EXPECT_FALSE(Playing(2));

    Prefs().SetInt("Music", 0);
    Manager().PlayMenu();
    Manager().PlayGame();
    // Both tunes run together: starting the game tune does not stop the menu tune, so a caller
    // that wants only one must stop the other.
    ASSERT_TRUE(Playing(1));
    ASSERT_TRUE(Playing(2));
    EXPECT_EQ(rec->Playing(SourceId(1)).front().clip, "music_menu");
    EXPECT_EQ(rec->Playing(SourceId(2)).front().clip, "music_game");
    EXPECT_TRUE(rec->Playing(SourceId(2)).front().loop);

    Manager().StopMenu();
    EXPECT_FALSE(Playing(1));
    EXPECT_TRUE(Playing(2));
    // With the setting now at off, StopGame still has to act. A check of the switch inside it
    // would leave the tune looping.
    Prefs().SetInt("Music", 1);
    Manager().StopGame();
    EXPECT_FALSE(Playing(2));
}

TEST_F(AudioManagerTest, MusicSwitchOffStopsBothTunes) {
    Enter("Level");
    Manager().PlayMenu();
    Manager().PlayGame();
    // "Music" is not written in this test, so its starting value has to count as on for this
    // single toggle to end at 1.
    Manager().StopMusic();
    EXPECT_EQ(Prefs().GetInt("Music"), 1);
    EXPECT_FALSE(Playing(1));
    EXPECT_FALSE(Playing(2));
}

// One manager lives through all five cases, carrying its sources from scene to scene while the
// expected tune changes with the build position.
TEST_F(AudioManagerTest, MusicSwitchOnRestartsTheTuneOfTheSceneAtItsBuildPosition) {
    struct Case {
        const char* scene;
        bool menu;
        bool game;
    };
    for (const Case& c : {Case{"Menu", true, false}, Case{"Level", false, true}, Case{"Open", false, false},
                          Case{"Later", false, false}, Case{"Unlisted", false, false}}) {
        SCOPED_TRACE(c.scene);
        Enter(c.scene);
        Prefs().SetInt("Music", 1);
        // The game tune may still be running from the case before. With both stopped while the
        // switch is off, whatever plays after the toggle was started by the toggle.
        Manager().StopMenu();
        Manager().StopGame();
        Manager().StopMusic();
        EXPECT_EQ(Prefs().GetInt("Music"), 0);
        EXPECT_EQ(Playing(1), c.menu);
        EXPECT_EQ(Playing(2), c.game);
        if (!c.menu && !c.game) {
            // Silent until the next level start or continue asks for it.
            Manager().PlayGame();
            EXPECT_TRUE(Playing(2));
        }
    }
}

}  // namespace

namespace {

// --- Each event of play heard from the component that owns it -------------------------------------

using testing_support::FightRig;

// Pairs a clip with the action in play that should cause it, so the sound is tested through the
// component that asks for it and not by calling the manager.
struct EventCase {
    const char* clip;
    std::function<void(FightRig&)> act;
    double seconds;  // how long after the act the sound is due at the latest
};

// Builds a pool holding one object, takes it out, activates it and returns its T. The result is
// null when the pool gives nothing; the cases then skip their action and fail on the missing
// sound.
template <typename T>
T* FromPool(engine::World& w, const char* prefab) {
    engine::GameObject& pool = w.CreateObject(std::string("Pool ") + prefab);
    pool.AddComponent<engine::Pool>(prefab, 1);
    engine::GameObject* bullet = engine::TakeFromPool(&pool);
    if (!bullet) return nullptr;
    bullet->SetActive(true);
    return bullet->GetComponent<T>();
}

// A cabin standing at stop 2 of four, left to its own cycle.
game::Sc_Elevator& Cabin(engine::World& w, game::Sc_GameManager& manager) {
    engine::GameObject& shaft = w.CreateObject("Shaft");
    engine::GameObject& cabin = w.CreateObject("Cabin", &shaft);
    // Stop 2 times the floor distance of 3 puts the cabin 6 below the shaft's origin. Keep this in
    // step with bet_Floor and index_Floor, or the cabin starts away from the stop it claims to be
    // at.
    cabin.transform().SetLocalPosition({0, -6, 0});
    auto& e = shaft.AddComponent<game::Sc_Elevator>();
    e.Elevator = &cabin.transform();
    e.sp = 5;
    e.bet_Floor = 3;
    // The highest stop index, not the number of stops: 0 to 3 makes four.
    e.max_Floor = 3;
    e.index_Floor = 2;
    e._Dir = "Down";
    e._manager = &manager;
    return e;
}

// The leaf is assigned before SetStart, which is called by hand and has to bring the door sound
// with it.
void Door(FightRig& r) {
    engine::GameObject& o = r.world().CreateObject("Door");
    auto& door = o.AddComponent<game::Sc_Door>();
    door.door = &r.world().CreateObject("Leaf", &o);
    door.SetStart();
}

// The table is built on the first call and shared afterwards. The actions keep no state of their
// own, since each is handed the rig it works on.
const std::vector<EventCase>& Events() {
    static const std::vector<EventCase> cases{
        {"shot", [](FightRig& r) { r.p->Fire(); }, 0.3},
        {"enemy_shot",
         [](FightRig& r) {
             if (auto* b = FromPool<game::Sc_BulletEnemy>(r.world(), "bullet_enemy"))
                 b->SetStart(true, "Stand", 1);
         },
         0},
        {"boss_shot",
         [](FightRig& r) {
             if (auto* b = FromPool<game::Sc_BulletBoss>(r.world(), "bullet_boss")) b->SetStart(true, "Jump");
         },
         0},
        {"hit",
         [](FightRig& r) {
             r.p->CheckDeathBullet({0, 1}, true, "Stand");
         },
         0},
        {"jump", [](FightRig& r) { r.p->Jump(); }, 0},
        {"door", Door, 0},
        {"level_won", [](FightRig& r) { r.manager->Win(); }, 1.2},
        {"game_over",
         [](FightRig& r) {
             r.Prefs().SetInt("Health", 0);
             r.manager->Death();
         },
         1.2},
    };
    return cases;
}

TEST(AudioEventsTest, EachEventPlaysItsOwnSoundOnceAndNoneWithSoundOff) {
    for (const EventCase& c : Events()) {
        for (const int sfx : {0, 1}) {
            SCOPED_TRACE(std::string(c.clip) + (sfx ? " with sound off" : ""));
            // A new rig for each combination starts the count of played clips from zero and keeps
            // one case's settings out of the next.
            FightRig r;
            r.Prefs().SetInt("SFX", sfx);
            c.act(r);
            // The extra step takes in a sound that falls due exactly at the limit, for example at
            // 1.2 seconds for "level_won".
            r.Seconds(c.seconds + FightRig::kStep);
            EXPECT_EQ(r.Played(c.clip), sfx == 0 ? 1 : 0);
            // With sound off no one-shot at all may be recorded, which also catches a different
            // clip played in place of the expected one.
            if (sfx == 1) {
                EXPECT_TRUE(testing_support::OneShots(*r.recorder).empty());
            }
        }
    }
}

// The same bullet call as in the "hit" case above, so the shield setting alone accounts for the
// added shot.
TEST(AudioEventsTest, AShieldedHitIsHeardAsAHitAndTheReturnedShot) {
    FightRig r;
    r.Prefs().SetInt("Shield", 1);
    r.p->CheckDeathBullet({0, 1}, true, "Stand");
    EXPECT_EQ(r.Played("hit"), 1);
    EXPECT_EQ(r.Played("shot"), 1);
}

// The cabins of a tower shuttle all the time; only the agent's own call is heard, once as it
// starts and once as it arrives.
TEST(AudioEventsTest, AnElevatorIsHeardOnlyOnAMoveTheAgentCalled) {
    for (const int sfx : {0, 1}) {
        SCOPED_TRACE(sfx ? "sound off" : "sound on");
        game::Sc_Elevator* e = nullptr;
        // The callback runs while the rig is being built and hands the cabin out through e. The
        // world owns the elevator, so e is good only as long as this rig.
        FightRig r([&](engine::World& w, FightRig& rig) { e = &Cabin(w, *rig.manager); });
        r.Prefs().SetInt("SFX", sfx);
        r.Seconds(8);  // its own cycle: at least one move of its own
        // The agent's call must find the cabin standing, otherwise the move waited for below could
        // be one of its own. StepsUntil gives a negative number when the condition is never met.
        ASSERT_TRUE(r.StepsUntil([&] { return !e->move; }) >= 0);
        EXPECT_EQ(r.Played("elevator_start") + r.Played("elevator_stop"), 0);

        // The cycle may have left the cabin at any stop. Going up lowers the index, so from stop 0
        // the only way is down.
        if (e->index_Floor > 0)
            e->UpFloor();
        else
            e->DownFloor();
        ASSERT_TRUE(e->move);
        EXPECT_EQ(r.Played("elevator_start"), sfx == 0 ? 1 : 0);
        EXPECT_EQ(r.Played("elevator_stop"), 0) << "not before it arrives";
        ASSERT_GE(r.StepsUntil([&] { return !e->move; }), 0);
        EXPECT_EQ(r.Played("elevator_stop"), sfx == 0 ? 1 : 0);
        // Counted again after the arrival, so a start sound repeated on the way would show as 2.
        EXPECT_EQ(r.Played("elevator_start"), sfx == 0 ? 1 : 0);
    }
}

}  // namespace
