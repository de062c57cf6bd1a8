#pragma once
/// The services a run of the game sets up around the engine: the sound library and the screen, made
/// one way whatever the mode. Windowed, sound plays through the mixer (best effort: without a device
/// the game plays on in silence and the backend logs why) and the display is kept awake. Headless,
/// the same clips are built so scenes come out exactly as in the window, but they play into a silent
/// backend, and the screen records what the game asks of it.
///
/// Ownership: owns the audio system and the screen, and puts both into the engine's slots
/// (Engine::SetAudio, Engine::SetScreen) for as long as it lives; the destructor empties the slots
/// before its services go. The engine must outlive it, and so must the window, which it does not own.
/// Game thread only.

#include <filesystem>

#include "engine/audio/audio_system.h"
#include "engine/platform/screen.h"

struct SDL_Window;

namespace engine {

class Engine;

class PlatformServices {
public:
    /// `window` is the game's window, or null for a headless run; `audioDir` holds the sound recipes.
    PlatformServices(Engine& engine, SDL_Window* window, const std::filesystem::path& audioDir);
    ~PlatformServices();
    PlatformServices(const PlatformServices&) = delete;
    PlatformServices& operator=(const PlatformServices&) = delete;

    AudioSystem& Audio() { return m_audio; }
    Screen& GetScreen() { return m_screen; }

private:
    Engine& m_engine;
    AudioSystem m_audio;
    Screen m_screen;
};

}  // namespace engine
