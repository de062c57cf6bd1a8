/*
 * Lets one run of the game be recorded to a file or played back from one. ReadReplay comes before
 * the engine and fills its config from the recording; Begin hands that recording to a player, or
 * loads the start scene and opens a recorder if one is asked for; End hashes the final state and
 * settles the exit code. While a recorder is open, its address and a prepared note sit in
 * process-wide variables that a signal handler reads, so a crash can still flush the file. End and
 * the destructor both take the handler down and clear the address.
 */
#include "app/replay_session.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "engine/replay/build_id.h"
#include "engine/replay/state_hash.h"

namespace app {

namespace {

namespace fs = std::filesystem;
namespace replay = engine::replay;

// The recorder a fatal signal flushes; one run records at most one file.
replay::Recorder* g_recording = nullptr;
// What the crash handler says, made up front: a handler may only write() what already exists.
char g_crashNote[1024] = {};
size_t g_crashNoteLength = 0;

void OnFatalSignal(int signal) {
    // The flush goes first because the note tells the player that the recording is kept.
    if (g_recording) g_recording->EmergencyFlush(signal);
    if (g_crashNoteLength > 0) {
        ssize_t ignored = ::write(STDERR_FILENO, g_crashNote, g_crashNoteLength);
        (void)ignored;
    }
    std::raise(signal);  // SA_RESETHAND put the default action back: the crash goes on as it would
}

void CatchCrashes(bool on) {
    struct sigaction action {};
    action.sa_handler = on ? OnFatalSignal : SIG_DFL;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) sigaction(s, &action, nullptr);
}

}  // namespace

ReplaySession::~ReplaySession() {
    // This body runs before the members are freed, so the handler is gone before the recorder it
    // would flush. After End the pointer is already null and nothing is left to do.
    if (g_recording && g_recording == m_recorder.get()) {
        CatchCrashes(false);
        g_recording = nullptr;
    }
}

bool ReadReplay(const Options& o, engine::EngineConfig& config, replay::Recording& recording,
                std::string& error) {
    if (!o.record.empty()) {
        // Found out before the engine opens the saves, so a wrong name leaves nothing behind.
        fs::path folder = fs::path(o.record).parent_path();
        // A bare name such as "run.rec" has an empty parent path, which means the current folder.
        if (folder.empty()) folder = ".";
        // With an error code is_directory does not throw; a failed lookup simply counts as no
        // folder.
        std::error_code ec;
        if (!fs::is_directory(folder, ec))
            return error = "cannot write the recording " + o.record + ": no folder " + folder.string(), false;
        if (::access(folder.c_str(), W_OK) != 0)
            return error = "cannot write the recording " + o.record + ": the folder " + folder.string() +
                           " is not writable",
                   false;
    }
    // Without a replay the config and the recording stay as the caller passed them.
    if (o.replay.empty()) return true;
    if (!replay::LoadRecording(o.replay, replay::BuildId(), recording, error)) return false;
    config.seed = recording.seed;
    config.dataDir = o.dataDir.empty() ? std::filesystem::path() : std::filesystem::path(o.dataDir);
    return true;
}

bool ReplaySession::Begin(const Options& o, replay::Recording recording, uint64_t seed, std::string& error) {
    engine::Engine& e = m_engine;
    if (!o.replay.empty()) {
        m_file = o.replay;
        m_player = std::make_unique<replay::Replayer>(e, std::move(recording));
        if (m_player->Start(error)) return true;
        error = "the recording " + m_file + " " + error;
        return false;
    }
    // The build list must not be empty when no scene is named, as front() needs a first entry.
    const std::string scene = o.scene.empty() ? e.Scenes().BuildList().front() : o.scene;
    e.Scenes().LoadScene(scene);
    if (o.record.empty()) return true;
    m_file = o.record;
    m_recorder = replay::Recorder::Open(o.record, e, replay::BuildId(), seed, scene, error);
    if (!m_recorder) return false;
    // The pointer and the note are filled in before the handler goes up, so a crash straight after
    // finds both ready.
    g_recording = m_recorder.get();
    const std::string note = "street-level: the run crashed; its recording is kept in " + o.record +
                             " (street-level --replay " + o.record + ")\n";
    // A longer note is cut to the buffer; the length travels with it, so no terminating zero is
    // needed.
    g_crashNoteLength = std::min(note.size(), sizeof g_crashNote);
    std::memcpy(g_crashNote, note.data(), g_crashNoteLength);
    CatchCrashes(true);
    return true;
}

int ReplaySession::End(int code) {
    if (!m_recorder && !m_player) return code;
    const uint64_t hash = replay::StateHash(m_engine);
    std::printf("state hash: %s\n", replay::HashText(hash).c_str());
    std::fflush(stdout);
    if (m_recorder) {
        CatchCrashes(false);
        g_recording = nullptr;
        if (!m_recorder->Finish(hash)) {
            std::fprintf(stderr, "street-level: %s\n", m_recorder->WriteError().c_str());
            // A run that already failed keeps its own code: 3 stays 3, while 0 becomes 1.
            return code == 0 ? 1 : code;
        }
        return code;
    }
    // Exit 0 says the replay showed the recorded run; anything that cannot say so fails.
    if (const std::string mismatch = m_player->Mismatch(hash); !mismatch.empty()) {
        std::fprintf(stderr, "street-level: %s\n", mismatch.c_str());
        return code == 0 ? 1 : code;
    }
    return code;
}

}  // namespace app
