#pragma once
/// The engine's colours (0 to 1 a channel) as SDL takes them (0 to 255), for the renderer's files.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/math.h"

namespace engine {

inline uint8_t Channel(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

inline SDL_Color ToSdl(Color c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

}  // namespace engine
