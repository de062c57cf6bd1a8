#include "game/scenes/level_controls.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/ads/ad_service.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"

namespace game {

namespace {

// The small step keeps the shipped layout's smallest control (the 140 px high invisibility button)
// just over the 120 px a fingertip needs; the large one is as far as the buttons grow before the
// arrangement would have to change.
constexpr float kSmallScale = 0.87f;
constexpr float kLargeScale = 1.25f;
// Room left between a lifted side and the banner's strip.
constexpr float kBannerGap = 12;

bool Follows(const engine::GameObject& o) {
    return o.GetComponent<engine::Button>() || o.GetComponent<engine::Joystick>() ||
           o.GetComponent<engine::Image>();
}

bool Touches(const engine::Rect& a, const engine::Rect& b) {
    return std::min(a.Right(), b.Right()) >= std::max(a.x, b.x) &&
           std::min(a.Bottom(), b.Bottom()) >= std::max(a.y, b.y);
}

}  // namespace

ControlsLayout SavedControlsLayout(const engine::SettingsStore& store) {
    return {LeftHanded(store), SavedControlsSize(store)};
}

float ControlsScale(ControlsSize size) {
    switch (size) {
        case ControlsSize::Small:
            return kSmallScale;
        case ControlsSize::Large:
            return kLargeScale;
        case ControlsSize::Normal:
            break;
    }
    return 1;
}

void LayOutLevelControls(engine::GameObject& root, ControlsLayout layout) {
    const float scale = ControlsScale(layout.size);
    if (!layout.leftHanded && scale == 1) return;
    std::vector<engine::RectTransform*> moved;
    const engine::Transform& t = root.transform();
    for (int i = 0; i < t.ChildCount(); ++i) {
        engine::GameObject& child = t.GetChild(i)->gameObject();
        auto* rect = child.GetComponent<engine::RectTransform>();
        if (!rect || !Follows(child)) continue;
        engine::Vector2 lo = rect->AnchorMin(), hi = rect->AnchorMax(), pivot = rect->Pivot();
        engine::Vector2 pos = rect->AnchoredPosition() * scale;
        if (layout.leftHanded) {
            // Mirrored about the screen's middle: anchors, pivot and offset change sides together.
            lo.x = 1 - rect->AnchorMax().x;
            hi.x = 1 - rect->AnchorMin().x;
            pivot.x = 1 - pivot.x;
            pos.x = -pos.x;
        }
        // The reach first: a stick without a radius of its own takes it from the area's size.
        if (auto* stick = child.GetComponent<engine::Joystick>()) stick->SetRadius(stick->Radius() * scale);
        rect->SetAnchors(lo, hi);
        rect->SetPivot(pivot);
        rect->SetAnchoredPosition(pos);
        rect->SetSizeDelta(rect->SizeDelta() * scale);
        moved.push_back(rect);
    }
    // Each side of the screen is lifted by what its lowest intruder needs, so a side's controls
    // keep their places relative to one another.
    const engine::Rect banner = engine::AdService::kBannerRect;
    std::array<float, 2> lift{0, 0};
    const auto side = [](const engine::RectTransform& r) { return r.AnchorMin().x < 0.5f ? 0 : 1; };
    for (const engine::RectTransform* rect : moved) {
        const engine::Rect r = rect->CanvasRect();
        if (Touches(r, banner)) {
            float& l = lift[side(*rect)];
            l = std::max(l, r.Bottom() - (banner.y - kBannerGap));
        }
    }
    for (engine::RectTransform* rect : moved) {
        const float l = lift[side(*rect)];
        if (l > 0) rect->SetAnchoredPosition(rect->AnchoredPosition() - engine::Vector2{0, l});
    }
}

}  // namespace game
