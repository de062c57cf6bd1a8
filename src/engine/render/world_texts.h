#pragma once
/// Short texts drawn in the world over everything else, each rising and fading out over its life
/// (a score where it was scored). Drawn only: a fixed set of slots on the object that holds the
/// component, so showing one creates no object, moves nothing and takes nothing from the heap. When
/// every slot is showing, the oldest text makes room. Nothing here touches SDL.

#include <array>
#include <string_view>

#include "engine/math.h"
#include "engine/scene/component.h"

namespace engine {

class WorldTexts : public Component {
public:
    static constexpr int kCapacity = 8;
    static constexpr int kMaxChars = 15;
    static constexpr float kLifeSeconds = 1.0f;
    static constexpr float kRiseUnits = 1.2f;  // how far a text climbs over its life
    static constexpr int kCanvasSize = 48;     // canvas pixels

    struct Entry {
        std::array<char, kMaxChars + 1> text{};
        Vector3 at;  // where it was asked for
        Color color;
        float age = -1;  // seconds shown; below 0 the slot is free
        bool Live() const { return age >= 0 && age < kLifeSeconds; }
        std::string_view Text() const { return text.data(); }
        /// Where it stands now: risen by how far through its life it is.
        Vector3 Position() const { return {at.x, at.y + kRiseUnits * Progress(), at.z}; }
        /// Opaque for its first half, then fading to nothing.
        float Alpha() const { return Progress() < 0.5f ? 1.0f : 2.0f * (1.0f - Progress()); }
        float Progress() const { return age <= 0 ? 0 : age / kLifeSeconds; }
    };

    /// Shows `text` (cut to kMaxChars) at world point `at`.
    void Show(std::string_view text, Vector3 at, Color color = {1, 1, 1, 1});
    const std::array<Entry, kCapacity>& Entries() const { return m_entries; }
    int LiveCount() const;

    void AdvanceAnimation(float dt) override;

private:
    std::array<Entry, kCapacity> m_entries{};
};

}  // namespace engine
