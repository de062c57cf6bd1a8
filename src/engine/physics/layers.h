#pragma once
/// The game's physics layers: numbers stored in GameObject::Layer(), names used by the scene data,
/// bit masks for queries, and the matrix of which layer pairs make contacts.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace engine {

/// Layer numbers. Objects default to Layer::Default.
struct Layer {
    static constexpr int Default = 0;
    static constexpr int Ground = 1;
    static constexpr int Elevator = 2;
    static constexpr int StairUp = 3;
    static constexpr int StairDown = 4;
    static constexpr int EntryDoor = 5;
    static constexpr int ElevatorJump = 6;
    static constexpr int Player = 7;
    static constexpr int Enemy = 8;
    static constexpr int Bullet = 9;
    static constexpr int Light = 10;
    static constexpr int Money = 11;
    static constexpr int Wall = 12;
    /// GameObject layers run 0..kCount-1; numbers above Wall are free but unnamed.
    static constexpr int kCount = 32;
};

inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

/// The layer's number for a scene-data name ("Ground"), or -1 when no layer has that name.
int NameToLayer(std::string_view name);
/// The layer's name, or an empty view for a number without a name.
std::string_view LayerToName(int layer);

/// One bit per layer: LayerMask(Layer::Ground, Layer::Elevator). Numbers outside 0..31 add nothing.
template <typename... Layers>
constexpr uint32_t LayerMask(Layers... layers) {
    return (0u | ... | (layers >= 0 && layers < Layer::kCount ? 1u << layers : 0u));
}
/// A mask from layer names, as the scene data lists them; unknown names add nothing.
uint32_t LayerMaskFromNames(std::initializer_list<std::string_view> names);

/// Which layer pairs make contacts (solid and trigger alike). Symmetric; every pair collides until
/// switched off.
class CollisionMatrix {
public:
    CollisionMatrix() { m_rows.fill(kAllLayers); }

    void Set(int a, int b, bool collide) {
        if (!Valid(a) || !Valid(b)) return;
        if (collide) {
            m_rows[a] |= 1u << b;
            m_rows[b] |= 1u << a;
        } else {
            m_rows[a] &= ~(1u << b);
            m_rows[b] &= ~(1u << a);
        }
    }
    bool Collide(int a, int b) const { return Valid(a) && Valid(b) && (m_rows[a] >> b & 1u) != 0; }
    /// The layers that `layer` makes contacts with.
    uint32_t Mask(int layer) const { return Valid(layer) ? m_rows[layer] : 0u; }

private:
    static constexpr bool Valid(int layer) { return layer >= 0 && layer < Layer::kCount; }
    std::array<uint32_t, Layer::kCount> m_rows{};
};

}  // namespace engine
