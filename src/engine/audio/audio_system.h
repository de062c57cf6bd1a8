#pragma once
/// The audio of one run of the game: a backend and the library of clips built from the recipes.
///
/// The application (or a test) constructs one, loads the recipes, and hands it to the engine
/// (Engine::SetAudio); every AudioSource then plays through engine().Audio(). With none set, sources
/// stay silent, so scenes work in tools and tests that never set one up. The system owns its backend
/// and its clips; clips returned by Clip() live as long as the system. Whoever set it on an engine
/// takes it off again before destroying it. Game thread only.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"

namespace engine {

class Log;

class AudioSystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    AudioBackend& Backend() { return *m_backend; }

    /// Builds every *.json recipe in `dir` (sorted by name), each clip named after its file's stem,
    /// and hands each to the backend to prepare. A broken recipe is logged (to `log`, or stderr when
    /// null) and skipped. Returns the number of recipes that failed.
    int LoadLibrary(const std::filesystem::path& dir, Log* log = nullptr);
    /// Adds a clip built elsewhere; a clip of the same name is replaced for Clip() but stays alive.
    const AudioClip& AddClip(AudioClip clip);
    /// The clip by name ("shot"), or null.
    const AudioClip* Clip(std::string_view name) const;
    std::vector<std::string> ClipNames() const;

    void SetMasterVolume(float volume);
    float MasterVolume() const { return m_master; }

private:
    std::unique_ptr<AudioBackend> m_backend;
    // unique_ptr keeps each clip at one address for the backends' caches.
    std::unordered_map<std::string, std::unique_ptr<AudioClip>> m_clips;
    std::vector<std::unique_ptr<AudioClip>> m_retired;
    float m_master = 1;
};

}  // namespace engine
