#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cstdio>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

#include "engine/audio/synth.h"
#include "engine/audio/synth_recipe.h"
#include "engine/log.h"

namespace engine {

namespace {
// Rendering runs in the time the game thread leaves: on a machine with one free core it would
// otherwise take turns with the window's first frame. A clip the game waits for still renders,
// since the waiting game thread leaves the core to it.
void YieldToTheGame() {
#if defined(__linux__)
    sched_param idle{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
#endif
}
}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend)
    : m_backend(backend ? std::move(backend) : std::make_unique<SilentBackend>()) {}

AudioSystem::~AudioSystem() {
    // Workers write into our clips, so they go before anything else.
    StopWorkers(true);
    // The backend goes next: it may hold converted copies keyed by our clips.
    m_backend.reset();
}

int AudioSystem::LoadLibrary(const std::filesystem::path& dir, Log* log) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    if (ec) {
        const std::string line = "audio: " + dir.string() + ": cannot be listed (" + ec.message() + ")";
        log ? log->Defect(line) : (void)std::fprintf(stderr, "%s\n", line.c_str());
        return 1;
    }
    std::sort(files.begin(), files.end());
    m_read = true;
    const bool render = m_backend->WantsSamples();
    int failed = 0;
    std::vector<Job> jobs;
    for (const auto& file : files) {
        RecipeFile read = ReadRecipeFile(file);
        if (!read) {
            ++failed;
            m_broken.push_back(file.stem().string());
            // The game plays on without that sound, but the file is broken: a headless run ends
            // with the line.
            const std::string line = "audio: " + read.error;
            log ? log->Defect(line) : (void)std::fprintf(stderr, "%s\n", line.c_str());
            continue;
        }
        auto clip = std::make_unique<AudioClip>(std::move(*read.clip));
        if (render) {
            auto done = std::make_shared<std::promise<void>>();
            clip->pending = done->get_future().share();
            jobs.push_back({clip.get(), std::move(read.recipe), std::move(done)});
        }
        Insert(std::move(clip), false);
    }
    // Effects are short and wanted early; the long music loops go last.
    std::stable_sort(jobs.begin(), jobs.end(),
                     [](const Job& a, const Job& b) { return !a.recipe->music && b.recipe->music; });
    if (!jobs.empty()) StartWorkers(std::move(jobs));
    return failed;
}

void AudioSystem::StartWorkers(std::vector<Job> jobs) {
    StopWorkers(false);  // a second library waits for the first to finish rendering
    m_cancel = false;
    m_nextJob = 0;
    m_jobs = std::make_shared<std::vector<Job>>(std::move(jobs));
#ifdef __EMSCRIPTEN__
    // The browser build has no threads. Each clip renders on the game's thread the first time it
    // is waited for (a deferred future), and RenderAhead() renders the rest one a frame before then.
    for (Job& job : *m_jobs)
        job.clip->pending = std::async(std::launch::deferred, [clip = job.clip, recipe = job.recipe] {
                                try {
                                    clip->samples = RenderSamples(*recipe, nullptr);
                                } catch (...) {
                                    clip->samples.clear();
                                }
                            }).share();
    return;
#endif
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // Leave a core to the game's own start-up.
    const size_t count =
        std::clamp<size_t>(cores > 1 ? cores - 1 : 1, 1, std::min<size_t>(4, m_jobs->size()));
    for (size_t w = 0; w < count; ++w)
        m_workers.emplace_back([this, jobs = m_jobs] {
            YieldToTheGame();
            for (size_t i = m_nextJob++; i < jobs->size(); i = m_nextJob++) {
                Job& job = (*jobs)[i];
                if (!m_cancel) {
                    try {
                        // Cancelled (the game is closing), a half-made loop is dropped rather than
                        // finished: quitting does not wait for the music.
                        job.clip->samples = RenderSamples(*job.recipe, &m_cancel);
                        if (m_cancel) job.clip->samples.clear();
                    } catch (...) {
                        job.clip->samples.clear();  // out of memory: the clip stays silent
                    }
                }
                // The length came from the recipe and the samples now match it.
                job.done->set_value();
            }
        });
}

void AudioSystem::StopWorkers(bool cancel) {
    if (cancel) m_cancel = true;
    for (std::thread& t : m_workers) t.join();
    m_workers.clear();
    m_jobs.reset();
}

bool AudioSystem::RenderAhead() {
#ifdef __EMSCRIPTEN__
    if (!m_jobs || m_nextJob >= m_jobs->size()) return false;
    (*m_jobs)[m_nextJob++].clip->WaitForSamples();
    return true;
#else
    return false;  // the workers render on their own
#endif
}

void AudioSystem::WaitForSamples() const {
    for (const auto& [name, clip] : m_clips) clip->WaitForSamples();
}

const AudioClip& AudioSystem::AddClip(AudioClip clip) {
    return Insert(std::make_unique<AudioClip>(std::move(clip)), true);
}

const AudioClip& AudioSystem::Insert(std::unique_ptr<AudioClip> clip, bool prepare) {
    auto& slot = m_clips[clip->name];
    // A replaced clip may still be playing, or be cached by the backend under its address: keep it.
    if (slot) m_retired.push_back(std::move(slot));
    slot = std::move(clip);
    if (prepare) m_backend->Prepare(*slot);
    return *slot;
}

const AudioClip* AudioSystem::Clip(std::string_view name) const {
    auto it = m_clips.find(std::string(name));
    return it == m_clips.end() ? nullptr : it->second.get();
}

bool AudioSystem::Unknown(std::string_view name) const {
    return m_read && !Clip(name) && std::find(m_broken.begin(), m_broken.end(), name) == m_broken.end();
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

void AudioSystem::SetBusVolume(AudioBus bus, float volume) {
    float& slot = m_buses[static_cast<size_t>(bus)];
    slot = std::clamp(volume, 0.0f, 1.0f);
    m_backend->SetBusVolume(bus, slot);
}

}  // namespace engine
