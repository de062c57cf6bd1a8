// A scripted game on BuildingTest recorded and played back: the replay ends in the recorded state,
// whatever the store held before it, and through the program as well as in process.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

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

/// The offsets of the blocks after the prelude.
std::vector<size_t> BlockStarts(const std::string& bytes) {
    std::vector<size_t> at;
    for (size_t pos = replay::kPreludeSize; pos + 8 <= bytes.size();) {
        at.push_back(pos);
        const auto b = [&](size_t i) { return uint32_t{static_cast<uint8_t>(bytes[pos + i])}; };
        pos += 8 + (b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24);
    }
    return at;
}

/// A recording changed the ways a disk, a cut copy or a hand can change it: a byte flipped with or
/// without its block's checksum made good again, cut anywhere or at a block's end, a block dropped,
/// doubled or swapped with the next one. Seeded, so a failure is the same on every run.
std::string Mutant(const std::string& good, uint32_t seed) {
    std::mt19937 rng(seed);
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    const std::vector<size_t> blocks = BlockStarts(good);
    auto block = [&](size_t i) {
        const size_t end = i + 1 < blocks.size() ? blocks[i + 1] : good.size();
        return good.substr(blocks[i], end - blocks[i]);
    };
    auto reseal = [](std::string& b) {  // the checksum of a whole block, made good for its bytes
        const uint32_t crc = replay::Crc32(reinterpret_cast<const uint8_t*>(b.data()), b.size() - 4);
        for (int i = 0; i < 4; ++i) b[b.size() - 4 + i] = static_cast<char>(crc >> (8 * i));
    };
    const size_t i = 1 + pick(blocks.size() - 1);  // a block of records, not the header
    std::string out = good.substr(0, blocks[i]);
    std::string b = block(i);
    const std::string rest = good.substr(blocks[i] + b.size());
    switch (seed % 7) {
        case 0: {  // a byte flipped anywhere
            out = good;
            out[pick(out.size())] ^= static_cast<char>(1 << pick(8));
            return out;
        }
        case 1:  // a byte of a block's records flipped, and the checksum made good
            if (b.size() > 8) b[4 + pick(b.size() - 8)] ^= static_cast<char>(1 << pick(8));
            reseal(b);
            return out + b + rest;
        case 2:  // cut anywhere
            return good.substr(0, pick(good.size()));
        case 3:  // cut at a block's end
            return out;
        case 4:  // a block dropped
            return out + rest;
        case 5:  // a block doubled
            return out + b + b + rest;
        default: {  // a block swapped with the next
            if (rest.empty()) return out + b;
            const size_t next = BlockStarts(good).size() > i + 1 ? block(i + 1).size() : rest.size();
            return out + rest.substr(0, next) + b + rest.substr(next);
        }
    }
}

// A replay that exits 0 says it showed the recorded run: whatever was done to the file, a replay may
// refuse it or play it and say where it went elsewhere, but never pass with another end state.
TEST(ReplayScenario, NoMutantOfARecordingPassesWithAnotherEndState) {
    const fs::path file = fs::path(testing::TempDir()) / testing_support::Own("replay_mutants.rec");
    const uint64_t recorded = RecordScript(file);
    std::string good;
    {
        std::ifstream in(file, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GE(BlockStarts(good).size(), 3u);
    int played = 0, passed = 0;
    for (uint32_t seed = 1; seed <= 100; ++seed) {
        const std::string bytes = Mutant(good, seed);
        replay::Recording rec;
        std::string error;
        if (!replay::ParseRecording(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                    replay::BuildId(), rec, error))
            continue;
        ++played;
        engine::Engine e(Quiet(99));
        game::RegisterScenes(e);
        replay::Replayer player(e, std::move(rec));
        ASSERT_TRUE(player.Start(error)) << error;
        double dt = 0;
        while (!e.QuitRequested() && player.NextFrame(dt)) e.RunFrame(dt);
        const uint64_t hash = replay::StateHash(e);
        if (player.Mismatch(hash).empty()) {
            ++passed;
            EXPECT_EQ(hash, recorded) << "mutant " << seed << " passed in another state";
        }
    }
    // The sweep reaches the replay itself, not only the checks before it; the mutants that pass are
    // the ones whose change made no difference (a doubled block of nothing but idle frames cannot
    // pass: its closing record counts other frames).
    EXPECT_GT(played, 20) << "too few mutants got past the parser to test the replay's verdict";
    EXPECT_LT(passed, played);
}

// Through the program: a recording cut at a block's end plays every frame it holds, says so, and
// fails, since nothing shows that it ended where the run did.
TEST(ReplayScenario, TheProgramFailsARecordingCutAtABlocksEnd) {
    const testing_support::FreshDir fresh("replay_cut");
    const fs::path rec = fresh.path / "game.rec";
    RecordScript(rec);
    std::string bytes;
    {
        std::ifstream in(rec, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::ofstream(rec, std::ios::binary | std::ios::trunc) << bytes.substr(0, BlockStarts(bytes).back());
    const testing_support::ScriptRun cut =
        Game("--headless --replay " + rec.string() + " --data-dir " + (fresh.path / "saves").string());
    EXPECT_EQ(cut.code, 1) << cut.out;
    EXPECT_NE(cut.out.find("without its closing record"), std::string::npos) << cut.out;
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
