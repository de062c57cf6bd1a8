#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cstdio>

#include "engine/audio/synth.h"
#include "engine/log.h"

namespace engine {

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend)
    : m_backend(backend ? std::move(backend) : std::make_unique<SilentBackend>()) {}

AudioSystem::~AudioSystem() {
    // The backend goes first: it may hold converted copies keyed by our clips.
    m_backend.reset();
}

int AudioSystem::LoadLibrary(const std::filesystem::path& dir, Log* log) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    if (ec) {
        const std::string line = "audio: " + dir.string() + ": cannot be listed (" + ec.message() + ")";
        log ? log->Write(line) : (void)std::fprintf(stderr, "%s\n", line.c_str());
        return 1;
    }
    std::sort(files.begin(), files.end());
    int failed = 0;
    for (const auto& file : files) {
        SynthResult result = SynthesizeFile(file);
        if (!result) {
            ++failed;
            const std::string line = "audio: " + result.error;
            log ? log->Write(line) : (void)std::fprintf(stderr, "%s\n", line.c_str());
            continue;
        }
        AddClip(std::move(*result.clip));
    }
    return failed;
}

const AudioClip& AudioSystem::AddClip(AudioClip clip) {
    auto& slot = m_clips[clip.name];
    // A replaced clip may still be playing, or be cached by the backend under its address: keep it.
    if (slot) m_retired.push_back(std::move(slot));
    slot = std::make_unique<AudioClip>(std::move(clip));
    m_backend->Prepare(*slot);
    return *slot;
}

const AudioClip* AudioSystem::Clip(std::string_view name) const {
    auto it = m_clips.find(std::string(name));
    return it == m_clips.end() ? nullptr : it->second.get();
}

std::vector<std::string> AudioSystem::ClipNames() const {
    std::vector<std::string> names;
    for (const auto& [name, clip] : m_clips) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

void AudioSystem::SetMasterVolume(float volume) {
    m_master = std::clamp(volume, 0.0f, 1.0f);
    m_backend->SetMasterVolume(m_master);
}

}  // namespace engine
