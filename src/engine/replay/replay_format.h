#pragma once
/// The bytes of a recording (docs/replay-format.md): a prelude with the magic and the format
/// version, then blocks, each with its length and a CRC-32, holding first the header (build id,
/// seed, start scene, saved keys) and then records: runs of frames without input, frames with
/// their inputs, inputs between frames, and a closing record. All numbers are little-endian.
///
/// Parsing checks everything before anything is played, so a recording that was edited, cut
/// short, made by another build or by a newer format is refused as a whole with one message, and
/// no byte sequence makes the parser read out of bounds, allocate without limit or hand the game
/// a value it could not have produced (NaN sticks, unknown kinds, keys out of range).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/settings_store.h"
#include "engine/input/input_feed.h"

namespace engine::replay {

inline constexpr char kMagic[8] = {'S', 'L', 'R', 'E', 'P', 'L', 'A', 'Y'};
inline constexpr uint32_t kFormatVersion = 1;
inline constexpr size_t kPreludeSize = 12;
/// Limits a reader holds a file to; a recorder never comes near them.
inline constexpr size_t kMaxBlock = 1 << 20;
inline constexpr size_t kMaxText = 1 << 16;
inline constexpr size_t kMaxFileSize = size_t{1} << 26;
/// Inputs and steps of a whole recording: hours of busy play, and a bound on the memory a hostile
/// file can ask for.
inline constexpr size_t kMaxInputs = size_t{1} << 20;
inline constexpr size_t kMaxKeys = 1 << 16;
/// Frames of a whole recording, and so of any run record in it: 2^23 frames are 38 hours of play at
/// 60 frames a second (a headless run's rate) and still ten hours at 240. A replay plays every frame
/// it is handed, so this is also a bound on how long a hostile file can keep a replay busy.
inline constexpr uint64_t kMaxFrames = uint64_t{1} << 23;
inline constexpr double kMaxFrameTime = 3600;

/// Record tags; an input's tag is kInputTag + its kind.
enum Tag : uint8_t { kRunTag = 1, kFrameTag = 2, kEndTag = 3, kAbortTag = 4, kInputTag = 0x10 };

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

/// FNV-1a, 64 bits: the build id and the state hash.
struct Fnv1a {
    uint64_t value = 14695981039346656037ull;
    void Bytes(const void* data, size_t size) {
        auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 1099511628211ull;
    }
    void U64(uint64_t v);  // little-endian, so the hash is the same on every machine
    void Text(std::string_view s);
};

/// Appends the encodings the format uses.
struct ByteWriter {
    std::vector<uint8_t>& out;
    void U8(uint8_t v) { out.push_back(v); }
    void U32(uint32_t v);
    void U64(uint64_t v);
    void F32(float v);
    void F64(double v);
    void Varint(uint64_t v);
    void Text(std::string_view s);
    void Input(const InputEvent& e);
};

/// One input as read back: the text is owned.
struct StoredInput {
    InputEvent::Kind kind = InputEvent::Kind::AnyPress;
    int32_t id = 0;
    float x = 0;
    float y = 0;
    std::string text;
    InputEvent View() const { return {kind, id, x, y, text}; }
};

/// One step of the playback, in order: inputs between frames, or `count` frames of `dt` seconds
/// whose input phases hand in `inputs` (only ever with count 1).
struct Step {
    bool frames = false;
    StoredInput input;  // when !frames
    uint64_t count = 0;
    double dt = 0;
    std::vector<StoredInput> inputs;
};

struct Recording {
    uint64_t buildId = 0;
    uint64_t seed = 0;
    std::string scene;
    std::vector<SettingsStore::Entry> store;
    std::vector<Step> steps;
    uint64_t frames = 0;  // counted from the steps
    /// How the recorded run ended: a closing record with the state hash, a crash (the signal),
    /// or nothing (it was killed outright: the steps are what reached the disk).
    bool closed = false;
    uint64_t closingHash = 0;
    int crashSignal = 0;
};

/// Reads a whole recording. `expectedBuild` empty skips the build check (the fuzzer, tools that
/// only look). On failure returns false with a message that reads after "FILE ".
bool ParseRecording(const uint8_t* data, size_t size, std::optional<uint64_t> expectedBuild, Recording& out,
                    std::string& error);
/// Reads `file` whole and parses it; the message then names the file.
bool LoadRecording(const std::string& file, std::optional<uint64_t> expectedBuild, Recording& out,
                   std::string& error);

/// The prelude and the header block a recorder starts its file with.
std::vector<uint8_t> EncodeStart(uint64_t buildId, uint64_t seed, std::string_view scene,
                                 const std::vector<SettingsStore::Entry>& store);
/// Wraps `payload` as a block: length, payload, CRC-32 of both.
void AppendBlock(std::vector<uint8_t>& out, const uint8_t* payload, size_t size);

}  // namespace engine::replay
