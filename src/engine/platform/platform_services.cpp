/*
 * Sets up sound and screen for one run and lends them to the engine: construction builds both from
 * the window, loads the sound library and only then publishes the pointers, and destruction
 * withdraws them.
 */
#include "engine/platform/platform_services.h"

#include <memory>

#include "engine/audio/mixer_backend.h"
#include "engine/engine.h"

namespace engine {

namespace {

std::unique_ptr<AudioBackend> BackendFor(SDL_Window* window, Log& log) {
    if (!window) return std::make_unique<SilentBackend>();
    return std::make_unique<MixerBackend>(&log);
}

}  // namespace

PlatformServices::PlatformServices(Engine& engine, SDL_Window* window, const std::filesystem::path& audioDir)
    : m_engine(engine), m_audio(BackendFor(window, engine.GetLog())), m_screen(window, &engine.GetLog()) {
    m_audio.LoadLibrary(audioDir, &engine.GetLog());
    // A phone-style game is played without touching the screen for a while.
    if (window) m_screen.SetKeepAwake(true);
    m_engine.SetAudio(&m_audio);
    m_engine.SetScreen(&m_screen);
}

PlatformServices::~PlatformServices() {
    // Members are destroyed after this body, so the slots are emptied while both services still
    // exist.
    m_engine.SetAudio(nullptr);
    m_engine.SetScreen(nullptr);
}

}  // namespace engine
