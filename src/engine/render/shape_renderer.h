#pragma once
/// A filled rectangle or ellipse in the world, for simple geometry (walls, floors, light cones,
/// shadows). Size in world units (0 on an axis means 1 unit), colour with alpha, pivot and
/// order-in-layer come from WorldGraphic.

#include "engine/render/world_graphic.h"

namespace engine {

enum class ShapeKind { Rect, Ellipse };

class ShapeRenderer : public WorldGraphic {
public:
    ShapeRenderer() = default;
    ShapeRenderer(ShapeKind kind, Vector2 size, Color color) : WorldGraphic(size, color), m_kind(kind) {}

    ShapeKind Kind() const { return m_kind; }
    void SetKind(ShapeKind kind) { m_kind = kind; }

    void Inspect(Inspector& in) override;

private:
    ShapeKind m_kind = ShapeKind::Rect;
};

}  // namespace engine
