#pragma once
/// Writes a recording (docs/replay-format.md) of everything the engine's input feed hands in, as it
/// happens. The file is written as the run goes: a block at least every second of frames, each
/// whole block checked on its own, so a run that dies leaves a recording that plays up to the last
/// block that reached the disk. A crash can add the frames since then and a crash record through
/// EmergencyFlush, which only computes and calls write().
///
/// Lifetime: attaches itself as the feed's listener on Open and detaches when destroyed; the
/// engine must outlive it. A steady frame without input does not allocate.

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_feed.h"

namespace engine {

class Engine;

namespace replay {

class Recorder : public InputListener {
public:
    /// A block is written at least this often, in frames.
    static constexpr uint64_t kFramesPerBlock = 60;

    /// Starts `file` (replacing it) with the build id, the seed, the scene the run starts in and
    /// every saved key as the engine's store holds them now. Null with a message when the file
    /// cannot be written.
    static std::unique_ptr<Recorder> Open(const std::filesystem::path& file, Engine& engine, uint64_t buildId,
                                          uint64_t seed, std::string_view startScene, std::string& error);
    /// Writes what is pending without a closing record, as a run that was cut off.
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    /// The run ended: the closing record with the frame count and `stateHash`, then the file is
    /// closed and nothing more is recorded. False when the disk refused a write along the way.
    bool Finish(uint64_t stateHash);
    /// For a fatal signal's handler: writes the frames still pending and a crash record.
    void EmergencyFlush(int signal);

    uint64_t Frames() const { return m_frames; }
    /// The first write the disk refused, empty when none was.
    const std::string& WriteError() const { return m_writeError; }

    void OnInput(const InputEvent& event) override;
    void OnFrameInputBegin(double dt) override;
    void OnFrameInputEnd() override;

private:
    Recorder(Engine& engine, int fd, std::string name);
    void CloseRun();
    void WriteBlock();
    bool WriteAll(const uint8_t* data, size_t size);

    Engine& m_engine;
    int m_fd = -1;
    std::string m_name;
    std::string m_writeError;
    std::vector<uint8_t> m_block;        // records not yet written
    std::vector<uint8_t> m_frameInputs;  // inputs of the frame whose input phase runs
    uint32_t m_frameInputCount = 0;
    bool m_inFrame = false;
    double m_frameDt = 0;
    uint64_t m_runCount = 0;  // frames without input not yet in m_block, all of m_runDt
    double m_runDt = 0;
    uint64_t m_frames = 0;
    uint64_t m_framesInBlock = 0;
    volatile std::sig_atomic_t m_busy = 0;
};

}  // namespace replay
}  // namespace engine
