#include "engine/audio/mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/log.h"

namespace engine {

namespace {

int MixVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

void Say(Log* log, const std::string& line) {
    if (log)
        log->Write(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

// ALSA prints its own lines straight to stderr while SDL probes for a device (eight of them on a
// machine without a sound card); we say once, in our log, that the game plays silently. SDL loads
// libasound itself, so we reach the same library's error hook the same way and leave it quiet.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsaErrors() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    static const bool done = [] {
#if !defined(__linux__)
        return true;  // no ALSA (the browser build has no libraries to load at all)
#endif
        void* lib = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!lib) return true;
        if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler")))
            set(&IgnoreAlsaError);
        return true;  // the library stays loaded, so the hook stays in place
    }();
    (void)done;
}

}  // namespace

MixerBackend::MixerBackend(Log* log) {
    SilenceAlsaErrors();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_failure = std::string("no sound device (") + SDL_GetError() + ")";
        Say(log, "audio: " + m_failure + ", playing silently");
        return;
    }
    m_sdlInit = true;
    // Mixing in float: SDL adds float channels without clipping them at full scale (16-bit sums
    // saturate as they are added), so the whole sum reaches the limiter below intact. The device
    // itself may keep 16 bits: SDL converts after the limiter has brought the sum under the ceiling.
    constexpr int kAllowed = SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE;
    if (Mix_OpenAudioDevice(AudioClip::kSampleRate, AUDIO_F32SYS, 2, 1024, nullptr, kAllowed) != 0) {
        m_failure = std::string("cannot open the sound device (") + Mix_GetError() + ")";
        Say(log, "audio: " + m_failure + ", playing silently");
        return;
    }
    m_open = true;
    Mix_AllocateChannels(kChannels);
    m_channels.resize(kChannels);
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) && format == AUDIO_F32SYS) {
        m_limiter.emplace(rate, channels);
        m_limiterChannels = channels;
        Mix_SetPostMix(&MixerBackend::LimitMix, this);
    }
}

// SDL_mixer calls this on the audio thread with the finished sum of every channel and the music.
void MixerBackend::LimitMix(void* self, Uint8* stream, int len) {
    auto* backend = static_cast<MixerBackend*>(self);
    const size_t frames =
        static_cast<size_t>(len) / (sizeof(float) * static_cast<size_t>(backend->m_limiterChannels));
    backend->m_limiter->Process(reinterpret_cast<float*>(stream), frames);
}

MixerBackend::~MixerBackend() {
    if (m_open) {
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HaltChannel(-1);
        for (auto& [clip, chunk] : m_chunks) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
    }
    if (m_sdlInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerBackend::ChunkFor(const AudioClip& clip) {
    if (auto it = m_chunks.find(&clip); it != m_chunks.end()) return it->second;
    // Going through a WAV image lets SDL_mixer convert mono clips to the device's format itself.
    const std::vector<uint8_t> wav = EncodeWav(clip);
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    m_chunks.emplace(&clip, chunk);
    return chunk;
}

void MixerBackend::Prepare(const AudioClip& clip) {
    if (m_open) ChunkFor(clip);
}

void MixerBackend::ApplyVolume(int channel) {
    const Channel& c = m_channels[channel];
    Mix_Volume(channel, MixVolume(c.volume * BusVolume(c.bus)));
}

int MixerBackend::Start(AudioSourceId source, const AudioClip& clip, float volume, bool loop, bool main,
                        AudioBus bus) {
    if (!m_open) return -1;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return -1;
    // Picking the free channel ourselves lets its volume be set before the first sample plays.
    for (int ch = 0; ch < kChannels; ++ch) {
        if (Mix_Playing(ch)) continue;
        m_channels[ch] = {source, main, bus, volume};
        ApplyVolume(ch);
        if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
            m_channels[ch] = {};
            break;
        }
        return ch;
    }
    ++m_dropped;
    return -1;
}

void MixerBackend::PlayOneShot(AudioSourceId source, const AudioClip& clip, float volume, AudioBus bus) {
    Start(source, clip, volume, false, false, bus);
}

void MixerBackend::Play(AudioSourceId source, const AudioClip& clip, float volume, bool loop, AudioBus bus) {
    if (!m_open) return;
    for (int ch = 0; ch < kChannels; ++ch)
        if (m_channels[ch].source == source && m_channels[ch].main && Mix_Playing(ch)) Mix_HaltChannel(ch);
    Start(source, clip, volume, loop, true, bus);
}

void MixerBackend::SetVolume(AudioSourceId source, float volume) {
    if (!m_open) return;
    for (int ch = 0; ch < kChannels; ++ch)
        if (m_channels[ch].source == source && m_channels[ch].main && Mix_Playing(ch)) {
            m_channels[ch].volume = volume;
            ApplyVolume(ch);
        }
}

void MixerBackend::Stop(AudioSourceId source) {
    if (!m_open) return;
    for (int ch = 0; ch < kChannels; ++ch)
        if (m_channels[ch].source == source && Mix_Playing(ch)) Mix_HaltChannel(ch);
}

bool MixerBackend::IsPlaying(AudioSourceId source) const {
    if (!m_open) return false;
    for (int ch = 0; ch < kChannels; ++ch)
        if (m_channels[ch].source == source && Mix_Playing(ch)) return true;
    return false;
}

void MixerBackend::SetMasterVolume(float volume) {
    if (m_open) Mix_MasterVolume(MixVolume(volume));
}

void MixerBackend::SetBusVolume(AudioBus bus, float volume) {
    m_buses[static_cast<size_t>(bus)] = std::clamp(volume, 0.0f, 1.0f);
    if (!m_open) return;
    // Sounds already playing follow at once: a slider dragged over the music is heard as it moves.
    for (int ch = 0; ch < kChannels; ++ch)
        if (m_channels[ch].bus == bus && Mix_Playing(ch)) ApplyVolume(ch);
}

}  // namespace engine
