// A scripted game on BuildingTest recorded and played back: the replay ends in the recorded state,
// whatever the store held before it, and through the program as well as in process.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/world_texts.h"
#include "engine/replay/build_id.h"
#include "engine/replay/recorder.h"
#include "engine/replay/replayer.h"
#include "engine/replay/state_hash.h"
#include "engine/script/script_driver.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/player/sc_player.h"
#include "game/scenes/scene_catalog.h"
#include "game/services/hit_feedback.h"
#include "support/script_run.h"

namespace {

namespace fs = std::filesystem;
namespace replay = engine::replay;

const std::string kScript = std::string(SL_SOURCE_DIR) + "/tests/scenarios/replay.script";

engine::EngineConfig Quiet(uint64_t seed, fs::path dataDir = {}) {
    return {.seed = seed, .echoLog = false, .dataDir = std::move(dataDir)};
}

/// Records the script from the opening scene; gives the state hash it ended in.
uint64_t RecordScript(const fs::path& file) {
    engine::Engine e(Quiet(1));
    game::RegisterScenes(e);
    e.Store().SetString("Name", "Mara");
    std::string error;
    auto recorder = replay::Recorder::Open(file, e, replay::BuildId(), 1, "SceneOpening", error);
    EXPECT_TRUE(recorder) << error;
    e.Scenes().LoadScene("SceneOpening");
    std::ostringstream out, err;
    engine::ScriptDriver driver(e, out, err);
    driver.Step(1);
    std::ifstream in(kScript);
    EXPECT_EQ(driver.Run(in, "replay.script"), engine::ScriptDriver::kOk) << err.str();
    // The script plays for real: the agent fought and moved, and the keys it set were kept.
    EXPECT_NE(out.str().find("Score = 250"), std::string::npos) << out.str();
    const uint64_t hash = replay::StateHash(e);
    EXPECT_TRUE(recorder->Finish(hash));
    return hash;
}

/// Plays `recording` into `e` to its end, calling `eachFrame` after every frame.
template <typename EachFrame>
void PlayBack(engine::Engine& e, replay::Recording recording, EachFrame eachFrame) {
    replay::Replayer player(e, std::move(recording));
    std::string error;
    EXPECT_TRUE(player.Start(error)) << error;
    double dt = 0;
    while (player.NextFrame(dt)) {
        e.RunFrame(dt);
        eachFrame();
    }
    EXPECT_EQ(player.FramesPlayed(), player.Played().frames);
}

/// Plays `recording` into a fresh engine whose store first gets `prepare`; gives the final hash.
template <typename Prepare>
uint64_t Replay(replay::Recording recording, Prepare prepare, fs::path dataDir = {}) {
    engine::Engine e(Quiet(99, std::move(dataDir)));
    game::RegisterScenes(e);
    prepare(e.Store());
    PlayBack(e, std::move(recording), [] {});
    return replay::StateHash(e);
}

TEST(ReplayScenario, ARecordedGameReplaysToTheSameStateWhateverTheStoreHeld) {
    const fs::path file = fs::path(testing::TempDir()) / testing_support::Own("replay_scenario.rec");
    const uint64_t recorded = RecordScript(file);
    replay::Recording rec;
    std::string error;
    ASSERT_TRUE(replay::LoadRecording(file.string(), replay::BuildId(), rec, error)) << error;
    EXPECT_TRUE(rec.closed);
    EXPECT_EQ(rec.closingHash, recorded);
    EXPECT_GT(rec.frames, 30u * 60u);
    EXPECT_LT(fs::file_size(file), 4096u);  // a few bytes a second

    EXPECT_EQ(Replay(rec, [](engine::SettingsStore&) {}), recorded);
    // Keys written and changed since, in a store that lives on disk: the recorded ones are put back.
    const fs::path saves = fs::path(testing::TempDir()) / testing_support::Own("replay_scenario_saves");
    fs::remove_all(saves);
    {
        engine::Log log;
        auto store = engine::SettingsStore::OpenFile(saves / engine::SettingsStore::kFileName, log);
        store->SetString("Name", "Someone else");
        store->SetInt("Score", 99999);
        store->SetInt("Level", 3);
    }
    EXPECT_EQ(Replay(
                  rec, [](engine::SettingsStore& s) { EXPECT_EQ(s.GetInt("Score"), 99999); }, saves),
              recorded);

    // The hash sees what the inputs did: with the script's commands but no stick or button, the same
    // frames end elsewhere.
    replay::Recording still = rec;
    std::erase_if(still.steps, [](const replay::Step& s) {
        return !s.frames && s.input.kind != engine::InputEvent::Kind::Command;
    });
    for (replay::Step& s : still.steps) s.inputs.clear();
    EXPECT_NE(Replay(still, [](engine::SettingsStore&) {}), recorded);
}

testing_support::ScriptRun Game(const std::string& args) {
    return testing_support::RunCommand(testing_support::HeadlessProgram() + " " + args);
}

std::string HashLine(const std::string& out) {
    const size_t at = out.rfind("state hash: ");
    return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
}

TEST(ReplayScenario, TheProgramRecordsAScriptAndReplaysItOverChangedSaves) {
    const testing_support::FreshDir fresh("replay_cli");
    const fs::path& dir = fresh.path;
    const std::string rec = (dir / "game.rec").string();
    const std::string saves = (dir / "saves").string();
    const testing_support::ScriptRun recorded =
        Game("--headless --script " + kScript + " --data-dir " + saves + " --record " + rec);
    ASSERT_EQ(recorded.code, 0) << recorded.out;
    const std::string hash = HashLine(recorded.out);
    ASSERT_FALSE(hash.empty()) << recorded.out;

    const fs::path change = dir / "change.script";
    std::ofstream(change) << "setint Score 4242\nsetstr Name Nobody\n";
    const testing_support::ScriptRun changed =
        Game("--headless --script " + change.string() + " --data-dir " + saves);
    ASSERT_EQ(changed.code, 0) << changed.out;
    for (const std::string& where : {std::string(), " --data-dir " + saves}) {
        const testing_support::ScriptRun replayed = Game("--headless --replay " + rec + where);
        EXPECT_EQ(replayed.code, 0) << replayed.out;
        EXPECT_EQ(HashLine(replayed.out), hash) << where << "\n" << replayed.out;
    }

    // One byte changed: refused before a frame is played.
    std::string bytes;
    {
        std::ifstream in(rec, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    bytes[bytes.size() / 2] ^= 0x01;
    std::ofstream(rec, std::ios::binary | std::ios::trunc) << bytes;
    const testing_support::ScriptRun refused = Game("--headless --replay " + rec);
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.out.find("street-level: the recording " + rec + " is damaged"), std::string::npos)
        << refused.out;
    EXPECT_EQ(HashLine(refused.out), "");
}

/// What the drawn feedback showed over a replay: flashes and score texts seen in any frame.
struct FeedbackSeen {
    int flashFrames = 0, scoreFrames = 0;
    uint64_t hash = 0;
};

FeedbackSeen ReplayWatchingFeedback(const replay::Recording& recording, bool feedbackOn) {
    game::feedback::SetEnabled(feedbackOn);
    engine::Engine e(Quiet(99));
    game::RegisterScenes(e);
    FeedbackSeen seen;
    PlayBack(e, recording, [&] {
        bool flash = false, score = false;
        for (auto* sk : e.GetWorld().FindObjectsOfType<engine::SkeletonAnimation>())
            flash = flash || sk->FlashAmount() > 0;
        for (auto* texts : e.GetWorld().FindObjectsOfType<engine::WorldTexts>())
            for (const auto& entry : texts->Entries())
                score = score || (entry.Live() && entry.Text().starts_with("+"));
        seen.flashFrames += flash ? 1 : 0;
        seen.scoreFrames += score ? 1 : 0;
    });
    game::feedback::SetEnabled(true);
    seen.hash = replay::StateHash(e);
    return seen;
}

TEST(ReplayScenario, HitFlashesAndScoreTextsAreDrawnOnlyAndLeaveTheStateAsItWas) {
    const fs::path file = fs::path(testing::TempDir()) / testing_support::Own("replay_feedback.rec");
    const uint64_t recorded = RecordScript(file);
    replay::Recording rec;
    std::string error;
    ASSERT_TRUE(replay::LoadRecording(file.string(), replay::BuildId(), rec, error)) << error;
    const FeedbackSeen on = ReplayWatchingFeedback(rec, true);
    const FeedbackSeen off = ReplayWatchingFeedback(rec, false);
    // The fight's hits flashed, over frames, and only with the feedback on (its score is set, not won).
    EXPECT_GT(on.flashFrames, 0);
    EXPECT_EQ(off.flashFrames, 0);
    EXPECT_EQ(off.scoreFrames, 0);
    EXPECT_EQ(on.hash, recorded);
    EXPECT_EQ(off.hash, recorded);
}

TEST(ReplayScenario, PointsWonRiseAsATextOnTheCamerasObjectAndNoObjectIsMade) {
    engine::Engine e(Quiet(1));
    engine::GameObject& eye = e.GetWorld().CreateObject("Camera");
    eye.AddComponent<engine::Camera>();
    const size_t objects = e.GetWorld().Objects().size();
    game::feedback::SetEnabled(false);
    game::feedback::Score(e.GetWorld(), 100, {1, 2, 0});
    EXPECT_EQ(eye.GetComponent<engine::WorldTexts>(), nullptr);
    game::feedback::SetEnabled(true);
    game::feedback::Score(e.GetWorld(), 500, {1, 2, 0});
    auto* texts = eye.GetComponent<engine::WorldTexts>();
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(texts->LiveCount(), 1);
    EXPECT_EQ(texts->Entries()[0].Text(), "+500");
    EXPECT_EQ(e.GetWorld().Objects().size(), objects);
    // It rises and is gone after its second.
    texts->AdvanceAnimation(0.5f);
    EXPECT_GT(texts->Entries()[0].Position().y, 2.0f);
    texts->AdvanceAnimation(0.6f);
    EXPECT_EQ(texts->LiveCount(), 0);
}

}  // namespace
