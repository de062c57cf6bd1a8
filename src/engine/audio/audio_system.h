#pragma once
/// The audio of one run of the game: a backend and the library of clips built from the recipes.
///
/// The application (or a test) constructs one, loads the recipes, and hands it to the engine
/// (Engine::SetAudio); every AudioSource then plays through engine().Audio(). With none set, sources
/// stay silent, so scenes work in tools and tests that never set one up. The system owns its backend
/// and its clips; clips returned by Clip() live as long as the system. Whoever set it on an engine
/// takes it off again before destroying it. Game thread only.
///
/// Start-up does only what the run needs: with a backend that wants no samples (silent, recording)
/// recipes are read and checked but never rendered. Otherwise they render on worker threads while
/// the game starts, effects first; a clip played before its samples are done makes that one play
/// wait for them (AudioClip::WaitForSamples).

#include <array>
#include <atomic>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"

namespace engine {

class Log;
namespace synth {
struct Recipe;
}  // namespace synth

class AudioSystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    AudioBackend& Backend() { return *m_backend; }

    /// Reads every *.json recipe in `dir` (sorted by name), each clip named after its file's stem; a
    /// broken recipe is logged (to `log`, or stderr when null) and skipped. Returns the number of
    /// recipes that failed. The clips are usable at once; their samples follow as described above.
    int LoadLibrary(const std::filesystem::path& dir, Log* log = nullptr);
    /// Adds a clip built elsewhere; a clip of the same name is replaced for Clip() but stays alive.
    const AudioClip& AddClip(AudioClip clip);
    /// The clip by name ("shot"), or null.
    const AudioClip* Clip(std::string_view name) const;
    /// Whether no sound is called `name` that anyone has heard of: a library was read, it has no
    /// such clip, and it had no recipe of that name that could not be read (that one was reported
    /// when it was read). Without a library (tools, tests that add a few clips) nothing is unknown.
    bool Unknown(std::string_view name) const;
    std::vector<std::string> ClipNames() const;
    /// Blocks until every clip being rendered has its samples (tests, tools).
    void WaitForSamples() const;
    /// Where there are no worker threads (the browser build): renders the next clip not yet
    /// rendered, for the frame loop to call once a frame; false when none is left (and always false
    /// where workers render them).
    bool RenderAhead();

    void SetMasterVolume(float volume);
    float MasterVolume() const { return m_master; }
    /// The player's effects and music volumes (0..1, clamped), over the master volume.
    void SetBusVolume(AudioBus bus, float volume);
    float BusVolume(AudioBus bus) const { return m_buses[static_cast<size_t>(bus)]; }

private:
    struct Job {
        AudioClip* clip;
        std::shared_ptr<const synth::Recipe> recipe;
        std::shared_ptr<std::promise<void>> done;
    };
    const AudioClip& Insert(std::unique_ptr<AudioClip> clip, bool prepare);
    void StartWorkers(std::vector<Job> jobs);
    /// Joins the workers; with `cancel` the clips not yet begun stay without samples.
    void StopWorkers(bool cancel);

    std::unique_ptr<AudioBackend> m_backend;
    // unique_ptr keeps each clip at one address for the backends' caches and the workers.
    std::unordered_map<std::string, std::unique_ptr<AudioClip>> m_clips;
    std::vector<std::unique_ptr<AudioClip>> m_retired;
    std::vector<std::string> m_broken;  // names of recipes that could not be read
    bool m_read = false;                // a library was read from a folder that could be listed
    std::vector<std::thread> m_workers;
    std::shared_ptr<std::vector<Job>> m_jobs;
    std::atomic<size_t> m_nextJob{0};
    std::atomic<bool> m_cancel{false};
    float m_master = 1;
    std::array<float, kAudioBusCount> m_buses{1, 1};
};

}  // namespace engine
