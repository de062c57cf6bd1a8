// Recordings at the level of the input feed: every kind of input comes back at the frame and in
// the phase it went in, an idle run stays small and survives a crash, and a recording that was
// edited, cut, made by another build or in another format is refused with a message that says so.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/data/published.h"
#include "engine/input/input_feed.h"
#include "engine/log.h"
#include "engine/platform/open_url.h"
#include "engine/replay/recorder.h"
#include "engine/replay/replay_format.h"
#include "engine/replay/replayer.h"
#include "engine/replay/state_hash.h"
#include "engine/scene/component.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_system.h"
#include "support/alloc_counter.h"
#include "support/fixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
constexpr uint64_t kBuild = 0x5EED;

struct Form : Component {
    int oks = 0;
    bool visited = false;  // what OpenUrl answered
    void Inspect(Inspector& in) override {
        in.Operation("Ok", [this] { ++oks; });
        in.Operation("Visit", [this] { visited = OpenUrl("https://example.org/store", engine().GetLog()); });
    }
};

/// A name field at (100..700, 100..200), an Ok button at (800..920, 100..200) and a button that
/// opens the store page at (800..920, 400..500).
struct FormScene {
    Form* form = nullptr;
    TextField* field = nullptr;
    void Register(Engine& e) {
        e.Scenes().Register("Form", [this](Engine& eng) {
            World& w = eng.GetWorld();
            GameObject& root = w.CreateObject("Form");
            root.AddComponent<RectTransform>().Stretch();
            form = &root.AddComponent<Form>();
            GameObject& box = w.CreateObject("Field", &root);
            box.AddComponent<RectTransform>(Vector2{0, 0}, Vector2{0, 0}, Vector2{100, 100},
                                            Vector2{600, 100});
            box.AddComponent<Image>();
            field = &box.AddComponent<TextField>();
            GameObject& value = w.CreateObject("Value", &box);
            value.AddComponent<RectTransform>().Stretch();
            field->textComponent = &value.AddComponent<Text>(std::string());
            GameObject& ok = w.CreateObject("Ok", &root);
            ok.AddComponent<RectTransform>(Vector2{0, 0}, Vector2{0, 0}, Vector2{800, 100},
                                           Vector2{120, 100});
            ok.AddComponent<Image>();
            ok.AddComponent<Button>(form, "Ok");
            GameObject& visit = w.CreateObject("Visit", &root);
            visit.AddComponent<RectTransform>(Vector2{0, 0}, Vector2{0, 0}, Vector2{800, 400},
                                              Vector2{120, 100});
            visit.AddComponent<Image>();
            visit.AddComponent<Button>(form, "Visit");
        });
    }
};

/// What the form and the input state came to, to compare a run with its replay.
struct Outcome {
    int oks = 0;
    std::string name;
    float h = 0, v = 0;
    uint32_t presses = 0;
    bool held = false;
    uint64_t frames = 0;
    double time = 0;  // scaled: the frame times and the held frames both show in it
    uint64_t hash = 0;
    int waitedKey = 0;  // the key a wait for one got (the Keys panel's)
    bool operator==(const Outcome&) const = default;
};

Outcome Read(Engine& e, const FormScene& scene) {
    return {scene.form->oks,        scene.field->Value(), e.Input().Horizontal(), e.Input().Vertical(),
            e.Input().AnyPresses(), e.IsHeld(),           e.Time().frameCount(),  e.Time().time(),
            replay::StateHash(e),   e.Input().TakeKey()};
}

// A window's frames: uneven times, one far too long (cut by the engine), inputs from the devices
// inside the frames and from a script between them, every kind once at least.
const std::vector<double> kFrameTimes = {0.016,    0.017,    0.016, 0.25,  0.016,
                                         1.0 / 60, 1.0 / 60, 0.02,  0.016, 0.016};

Outcome RecordForm(const fs::path& file) {
    Engine e(testing_support::QuietConfig());
    FormScene scene;
    scene.Register(e);
    std::string error;
    auto recorder = replay::Recorder::Open(file, e, kBuild, 1, "Form", error);
    EXPECT_TRUE(recorder) << error;
    e.Scenes().LoadScene("Form");
    e.Input().WaitForKey();  // as the Keys panel does; in the replay as well
    InputFeed& feed = e.Feed();
    const std::map<size_t, std::function<void()>> devices = {
        // In the frame that builds the scene, so only a tap handed in after the load finds the button.
        {0,
         [&] {
             feed.PointerDown(2, {850, 150}), feed.PointerUp(2, {850, 150});
         }},
        {1,
         [&] {
             feed.NoteAnyPress(), feed.PointerDown(-1, {300, 150}), feed.PointerUp(-1, {300, 150});
         }},
        {3, [&] { feed.FieldCompose("M"), feed.FieldInsert("Marx"), feed.FieldEdit(FieldKey::Backspace); }},
        {4, [&] { feed.FieldInsert("a"), feed.FieldEdit(FieldKey::Enter), feed.SetJoystick(0.25f, -1); }},
        {5,
         [&] {
             feed.PointerDown(3, {850, 150}), feed.PointerMove(3, {860, 160}), feed.PointerUp(3, {860, 160});
         }},
        {6,
         [&] {
             feed.PointerDown(4, {850, 150}), feed.CancelAllPointers(), feed.SetFocusHold(true);
         }},
        {8, [&] { feed.SetFocusHold(false), feed.DeliverKey(KeyBindings::kEscapeKey); }},
        // The keys' focus: the mouse takes it to Ok, a key shows it there, a step up finds nothing
        // above, Enter presses Ok; there is no cancel control to go back by.
        {9,
         [&] {
             feed.Hover(-1, {850, 150}), feed.ShowFocus(), feed.Navigate(NavDirection::Up), feed.Submit(),
                 feed.Back();
         }},
    };
    size_t frame = 0;
    e.SetInputHook([&](Engine&) {
        if (auto it = devices.find(frame); it != devices.end()) it->second();
    });
    for (; frame < kFrameTimes.size(); ++frame) {
        if (frame == 7) feed.PressOperation("Ok");  // a script's press between frames
        if (frame == 2) feed.SetJoystick(-1, 0.5f);
        e.RunFrame(kFrameTimes[frame]);
    }
    feed.PressOperation("Ok");  // after the last frame: only the closing state shows it
    Outcome out = Read(e, scene);
    EXPECT_TRUE(recorder->Finish(out.hash));
    e.SetInputHook({});
    return out;
}

Outcome ReplayForm(const fs::path& file) {
    Engine e(EngineConfig{.seed = 7, .echoLog = false, .dataDir = {}});
    FormScene scene;
    scene.Register(e);
    replay::Recording rec;
    std::string error;
    EXPECT_TRUE(replay::LoadRecording(file.string(), kBuild, rec, error)) << error;
    replay::Replayer player(e, std::move(rec));
    EXPECT_TRUE(player.Start(error)) << error;
    e.Input().WaitForKey();
    // Live input while the replay holds the feed goes nowhere.
    e.SetInputHook([](Engine& eng) { eng.Feed().SetJoystick(1, 1), eng.Feed().PressOperation("Ok"); });
    double dt = 0;
    while (player.NextFrame(dt)) e.RunFrame(dt);
    Outcome out = Read(e, scene);
    e.SetInputHook({});
    return out;
}

fs::path Temp(const char* name) {
    return fs::path(testing::TempDir()) / name;
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(ReplayTest, EveryKindOfInputComesBackAtItsFrameAndPhase) {
    const fs::path file = Temp("form.rec");
    const Outcome recorded = RecordForm(file);
    EXPECT_EQ(recorded.name, "Mara");
    // Two taps, the script's press, the focused control's, the press after the last frame.
    EXPECT_EQ(recorded.oks, 5);
    EXPECT_EQ(recorded.presses, 1u);
    EXPECT_FALSE(recorded.held);
    EXPECT_EQ(recorded.waitedKey, KeyBindings::kEscapeKey);
    EXPECT_EQ(ReplayForm(file), recorded);
}

/// The offset of every block after the prelude.
std::vector<size_t> Blocks(const std::string& bytes) {
    std::vector<size_t> at;
    for (size_t pos = replay::kPreludeSize; pos + 8 <= bytes.size();) {
        at.push_back(pos);
        uint32_t length = 0;
        for (int i = 3; i >= 0; --i)
            length = length << 8 | static_cast<uint8_t>(bytes[pos + static_cast<size_t>(i)]);
        pos += 8 + length;
    }
    return at;
}

TEST(ReplayTest, AnEditedCutForeignOrNewerRecordingIsRefusedWithItsReason) {
    const fs::path good = Temp("refusals.rec");
    RecordForm(good);
    const std::string bytes = Bytes(good);
    const std::vector<size_t> blocks = Blocks(bytes);
    ASSERT_GE(blocks.size(), 2u);
    auto with = [&](size_t at, char c) {
        std::string b = bytes;
        b[at] = c;
        return b;
    };
    struct Case {
        const char* what;
        std::string bytes;
        uint64_t build;
        std::string says;
    };
    const Case cases[] = {
        {"one byte of an input", with(blocks[1] + 6, static_cast<char>(bytes[blocks[1] + 6] ^ 0x20)), kBuild,
         "is damaged: the block at byte " + std::to_string(blocks[1]) + " fails its checksum"},
        {"one byte of the header", with(blocks[0] + 5, 'x'), kBuild,
         "is damaged: the block at byte 12 fails its checksum"},
        {"cut inside the last block", bytes.substr(0, bytes.size() - 3), kBuild,
         "is truncated: the block at byte"},
        {"cut inside the prelude", bytes.substr(0, 10), kBuild, "is truncated"},
        {"no header", bytes.substr(0, replay::kPreludeSize), kBuild,
         "is truncated: it stops before its header"},
        {"another build", bytes, kBuild + 1,
         "was recorded by build 0000000000005eed, and this is build 0000000000005eee"},
        {"a newer format", with(8, 2), kBuild,
         "is a recording of format version 2; this build plays version 1 only"},
        {"not a recording", "PNG\r\n\x1a\n and more", kBuild, "is not a Street Level recording"},
        {"nothing", "", kBuild, "is not a Street Level recording"},
    };
    const fs::path file = Temp("refused.rec");
    for (const Case& c : cases) {
        Write(file, c.bytes);
        replay::Recording rec;
        std::string error;
        EXPECT_FALSE(replay::LoadRecording(file.string(), c.build, rec, error)) << c.what;
        EXPECT_NE(error.find("the recording " + file.string() + " " + c.says), std::string::npos)
            << c.what << ": " << error;
    }
    // A run killed outright stops at a block's end: that much plays, and it says it was not closed.
    Write(file, bytes.substr(0, blocks.back()));
    replay::Recording cut;
    std::string error;
    ASSERT_TRUE(replay::LoadRecording(file.string(), kBuild, cut, error)) << error;
    EXPECT_FALSE(cut.closed);
}

// A recording asks the replay to play what it holds, so what it may hold is bounded by what a game
// can be: a run of 2^39 frames in 73 bytes would keep a replay busy for a month.
TEST(ReplayTest, ARecordingIsHeldToTheFramesBlocksAndBytesAGameCanHave) {
    auto recording = [](std::initializer_list<std::vector<uint8_t>> blocks) {
        std::vector<uint8_t> out = replay::EncodeStart(kBuild, 1, "Form", {});
        for (const std::vector<uint8_t>& b : blocks) replay::AppendBlock(out, b.data(), b.size());
        return std::string(out.begin(), out.end());
    };
    auto run = [](uint64_t frames) {
        std::vector<uint8_t> b;
        replay::ByteWriter w{b};
        w.U8(replay::kRunTag);
        w.Varint(frames);
        w.F64(1.0 / 60);
        return b;
    };
    const std::string at = "the block at byte " + std::to_string(recording({}).size());
    struct Case {
        const char* what;
        std::string bytes;
        std::string says;  // empty: accepted
    };
    const Case cases[] = {
        {"a run of 2^39 frames", recording({run(uint64_t{1} << 39)}),
         "is damaged: " + at + " holds a run of more frames than any run has"},
        {"a run just past the bound", recording({run(replay::kMaxFrames + 1)}),
         "is damaged: " + at + " holds a run of more frames than any run has"},
        {"runs that add up past it",
         recording({run(replay::kMaxFrames / 2 + 1), run(replay::kMaxFrames / 2)}),
         "holds more frames than any run has"},
        {"an empty block", recording({{}}), "is damaged: " + at + " is empty"},
        {"a run of every frame allowed", recording({run(replay::kMaxFrames)}), ""},
    };
    const fs::path file = Temp("bounds.rec");
    for (const Case& c : cases) {
        Write(file, c.bytes);
        replay::Recording rec;
        std::string error;
        EXPECT_EQ(replay::LoadRecording(file.string(), kBuild, rec, error), c.says.empty()) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        if (c.says.empty()) {
            EXPECT_EQ(rec.frames, replay::kMaxFrames);
        }
    }

    // Files that are no recording are refused before a byte is read: a FIFO would block, a device
    // never ends, a huge file would be held whole.
    const fs::path fifo = Temp("fifo.rec");
    fs::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path huge = Temp("huge.rec");
    Write(huge, recording({run(1)}));
    fs::resize_file(huge, replay::kMaxFileSize + 1);
    struct FileCase {
        fs::path file;
        std::string says;
    };
    const FileCase files[] = {
        {fifo, "the recording " + fifo.string() + " is not a regular file"},
        {"/dev/zero", "the recording /dev/zero is not a regular file"},
        {huge, "the recording " + huge.string() + " is larger than any recording could be (64 MiB)"},
    };
    for (const FileCase& c : files) {
        replay::Recording rec;
        std::string error;
        EXPECT_FALSE(replay::LoadRecording(c.file.string(), kBuild, rec, error)) << c.file;
        EXPECT_EQ(error, c.says);
    }
    fs::remove(fifo);
    fs::remove(huge);
}

// Exit 0 from a replay means it showed the recorded run; a recording cut off or crashed has no end
// state to hold the replay to, so it plays but cannot pass, and neither can one that ends elsewhere.
TEST(ReplayTest, OnlyAClosedRecordingPlayedToItsRecordedStatePasses) {
    const fs::path good = Temp("verdict.rec");
    const uint64_t hash = RecordForm(good).hash;
    const std::string bytes = Bytes(good);
    const std::vector<size_t> blocks = Blocks(bytes);
    std::string crashed = bytes.substr(0, blocks.back());
    {
        std::vector<uint8_t> crash = {replay::kAbortTag, SIGSEGV};
        std::vector<uint8_t> out;
        replay::AppendBlock(out, crash.data(), crash.size());
        crashed.append(out.begin(), out.end());
    }
    struct Case {
        const char* what;
        std::string bytes;
        uint64_t endsIn;
        std::string says;  // empty: passes
    };
    const Case cases[] = {
        {"the whole recording", bytes, hash, ""},
        {"the whole recording, ending elsewhere", bytes, hash ^ 1,
         "the replay ended in state " + replay::HashText(hash ^ 1) +
             ", but the recorded run ended in state " + replay::HashText(hash)},
        {"cut at a block's end", bytes.substr(0, blocks.back()), hash, "without its closing record"},
        {"a crash record in place of the closing one", crashed, hash, "the recorded run crashed (signal 11)"},
    };
    const fs::path file = Temp("verdict_case.rec");
    for (const Case& c : cases) {
        Write(file, c.bytes);
        Engine e(testing_support::QuietConfig());
        FormScene scene;
        scene.Register(e);
        replay::Recording rec;
        std::string error;
        ASSERT_TRUE(replay::LoadRecording(file.string(), kBuild, rec, error)) << c.what << ": " << error;
        replay::Replayer player(e, std::move(rec));
        ASSERT_TRUE(player.Start(error)) << error;
        double dt = 0;
        while (player.NextFrame(dt)) e.RunFrame(dt);
        const std::string mismatch = player.Mismatch(c.endsIn);
        if (c.says.empty())
            EXPECT_EQ(mismatch, "") << c.what;
        else
            EXPECT_NE(mismatch.find(c.says), std::string::npos) << c.what << ": " << mismatch;
    }
}

// A replay repeats the game, not what the game did outside itself: the recorded run opened the
// store page, the replay logs that it skips it and goes on as the run went.
TEST(ReplayTest, AReplayDoesNotOpenTheAddressesTheRunOpened) {
    std::vector<std::string> opened;
    UrlOpener previous = SetUrlOpener([&](const std::string& url, std::string&) {
        opened.push_back(url);
        return true;
    });
    const fs::path file = Temp("visit.rec");
    {
        Engine e(testing_support::QuietConfig());
        FormScene scene;
        scene.Register(e);
        std::string error;
        auto recorder = replay::Recorder::Open(file, e, kBuild, 1, "Form", error);
        ASSERT_TRUE(recorder) << error;
        e.Scenes().LoadScene("Form");
        e.RunFrame(1.0 / 60);
        e.Feed().PressOperation("Visit");
        e.RunFrame(1.0 / 60);
        EXPECT_TRUE(scene.form->visited);
        EXPECT_TRUE(recorder->Finish(replay::StateHash(e)));
    }
    ASSERT_EQ(opened, std::vector<std::string>{"https://example.org/store"});
    opened.clear();
    {
        Engine e(testing_support::QuietConfig());
        FormScene scene;
        scene.Register(e);
        replay::Recording rec;
        std::string error;
        ASSERT_TRUE(replay::LoadRecording(file.string(), kBuild, rec, error)) << error;
        replay::Replayer player(e, std::move(rec));
        ASSERT_TRUE(player.Start(error)) << error;
        double dt = 0;
        while (player.NextFrame(dt)) e.RunFrame(dt);
        EXPECT_TRUE(scene.form->visited);
        EXPECT_EQ(player.Mismatch(replay::StateHash(e)), "");
        EXPECT_TRUE(
            e.GetLog().Contains("Skipped opening \"https://example.org/store\": a replay does not repeat "
                                "what the run did outside "
                                "the game"));
    }
    EXPECT_TRUE(opened.empty());
    // Once the replay is over, addresses open again.
    Log log;
    log.SetEcho(false);
    EXPECT_TRUE(OpenUrl("https://example.org/again", log));
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/again"});
    SetUrlOpener(std::move(previous));
}

TEST(ReplayTest, IdleFramesTakeAFewBytesAndNoHeapAndACrashKeepsEveryOne) {
    const fs::path file = Temp("crash.rec");
    Engine e(testing_support::QuietConfig());
    FormScene scene;
    scene.Register(e);
    std::string error;
    auto recorder = replay::Recorder::Open(file, e, kBuild, 1, "Form", error);
    ASSERT_TRUE(recorder) << error;
    e.Scenes().LoadScene("Form");
    const size_t header = fs::file_size(file);
    for (int i = 0; i < 120; ++i) e.RunFrame(1.0 / 60);
    const uint64_t allocations = testing_support::AllocationCount();
    for (int i = 0; i < 1680; ++i) e.RunFrame(1.0 / 60);
    if (testing_support::kSteadyFramesAreAllocationFree) {
        EXPECT_EQ(testing_support::AllocationCount(), allocations);  // blocks written included
    }
    // Blocks reach the disk as the run goes, a few bytes each.
    EXPECT_GT(fs::file_size(file), header);
    EXPECT_LT(fs::file_size(file) - header, 30u * 20u);
    e.Feed().SetJoystick(1, 0);
    for (int i = 0; i < 10; ++i) e.RunFrame(1.0 / 60);
    recorder->EmergencyFlush(SIGSEGV);
    recorder.reset();  // what a crash leaves: no closing record after the crash record

    replay::Recording rec;
    ASSERT_TRUE(replay::LoadRecording(file.string(), kBuild, rec, error)) << error;
    EXPECT_EQ(rec.frames, 1810u);
    EXPECT_EQ(rec.crashSignal, SIGSEGV);
    EXPECT_FALSE(rec.closed);
}

}  // namespace
}  // namespace engine
