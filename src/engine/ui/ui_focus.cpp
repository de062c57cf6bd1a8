// UiSystem's keyboard and pad focus: which controls are in reach, where the focus goes, and the
// presses keys and pads make on them. The geometry of a step is focus_navigator.cpp's.

#include <algorithm>

#include "engine/ads/ad_service.h"
#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/joystick.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// The control on this object that the focus can land on, looked for in the order HitAt finds a
// press's handler, so the focus and a tap always agree on which control an element is.
Component* FocusableOn(const GameObject& o) {
    for (const auto& c : o.Components()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* b = dynamic_cast<Button*>(c.get())) return b->Interactable() ? b : nullptr;
        if (dynamic_cast<Joystick*>(c.get())) return nullptr;
        if (auto* f = dynamic_cast<TextField*>(c.get())) return f;
        if (auto* s = dynamic_cast<Slider*>(c.get())) return s->Interactable() ? s : nullptr;
    }
    return nullptr;
}

// A control that takes left and right itself instead of passing the focus on.
bool Nudge(GameObject& o, int steps) {
    auto* slider = dynamic_cast<Slider*>(FocusableOn(o));
    if (!slider) return false;
    slider->Nudge(steps);
    return true;
}

}  // namespace

Component* UiSystem::Handler(const Hit& hit) {
    if (hit.button) return hit.button;
    if (hit.field) return hit.field;
    return hit.slider;
}

bool UiSystem::InReach(const UiDrawItem& item) const {
    const Component* control = FocusableOn(item.element->gameObject());
    if (!control) return false;
    return Handler(HitInDrawOrder(item.rect.Center())) == control;
}

const UiDrawItem* UiSystem::DrawItemOf(const RectTransform* element) const {
    if (!element) return nullptr;
    for (const UiDrawItem& item : m_draw)
        if (item.element == element) return &item;
    return nullptr;
}

bool UiSystem::StickInReach() const {
    for (const UiDrawItem& item : m_draw) {
        const auto* stick = item.element->gameObject().GetComponent<Joystick>();
        if (stick && stick->IsActiveAndEnabled() && HitInDrawOrder(item.rect.Center()).joystick == stick)
            return true;
    }
    return false;
}

bool UiSystem::FocusableInReach() const {
    for (const UiDrawItem& item : m_draw)
        if (InReach(item)) return true;
    return false;
}

void UiSystem::CollectInReach() {
    m_navItems.clear();
    m_navRects.clear();
    for (const UiDrawItem& item : m_draw)
        if (InReach(item)) {
            m_navItems.push_back(item.element);
            m_navRects.push_back(item.rect);
        }
}

RectTransform* UiSystem::FirstInReach() {
    CollectInReach();
    for (RectTransform* item : m_navItems)
        if (const auto* button = item->gameObject().GetComponent<Button>(); button && button->FocusFirst())
            return item;
    // A panel's way back is always on its key; the focus starts on what the panel is for.
    size_t kept = 0;
    for (size_t i = 0; i < m_navItems.size(); ++i) {
        const auto* button = m_navItems[i]->gameObject().GetComponent<Button>();
        if (button && button->Cancel()) continue;
        m_navItems[kept] = m_navItems[i];
        m_navRects[kept] = m_navRects[i];
        ++kept;
    }
    if (kept > 0) {
        m_navItems.resize(kept);
        m_navRects.resize(kept);
    } else {
        CollectInReach();
    }
    const size_t first = focus::First(m_navRects);
    return first == focus::kNone ? nullptr : m_navItems[first];
}

RectTransform* UiSystem::SettledFocus(bool commit) {
    const UiDrawItem* item = DrawItemOf(m_navFocus);
    if (item && InReach(*item)) return m_navFocus;
    // Still shown but covered: a panel opened over it. It is remembered for when the panel goes,
    // and the focus starts on the panel.
    const bool covered = item && FocusableOn(m_navFocus->gameObject());
    size_t keep = m_navReturnCount;
    RectTransform* settled = nullptr;
    if (!covered) {
        // Gone (a panel closed under it): back to where the player was before that panel.
        while (keep > 0 && !settled) {
            RectTransform* back = m_navReturn[--keep];
            if (const UiDrawItem* b = DrawItemOf(back); b && InReach(*b)) settled = back;
        }
    }
    if (!settled) settled = FirstInReach();
    if (!commit) return settled;
    if (covered) {
        if (m_navReturnCount == kFocusReturns) {
            std::copy(m_navReturn.begin() + 1, m_navReturn.end(), m_navReturn.begin());
            --m_navReturnCount;
        }
        m_navReturn[m_navReturnCount++] = m_navFocus;
    } else {
        m_navReturnCount = keep;
    }
    m_navFocus = settled;
    return settled;
}

void UiSystem::ForgetFocus(const RectTransform& element) {
    if (m_navFocus == &element) m_navFocus = nullptr;
    auto end =
        std::remove(m_navReturn.begin(), m_navReturn.begin() + static_cast<long>(m_navReturnCount), &element);
    m_navReturnCount = static_cast<size_t>(end - m_navReturn.begin());
}

bool UiSystem::Navigating() {
    if (m_engine.Ads().VideoInFront()) return true;
    BuildDrawOrder();
    return !StickInReach() && FocusableInReach();
}

bool UiSystem::NudgeFocused(int steps) {
    return m_navFocus && Nudge(m_navFocus->gameObject(), steps);
}

bool UiSystem::Navigate(NavDirection direction) {
    if (m_engine.Ads().VideoInFront()) return false;
    BuildDrawOrder();
    if (!SettledFocus(true)) return false;
    if (!m_ringShown) {
        m_ringShown = true;
        return true;
    }
    if (direction == NavDirection::Left || direction == NavDirection::Right)
        if (NudgeFocused(direction == NavDirection::Left ? -1 : 1)) return true;
    CollectInReach();
    const auto at = std::find(m_navItems.begin(), m_navItems.end(), m_navFocus);
    const size_t next = focus::Step(m_navRects, static_cast<size_t>(at - m_navItems.begin()), direction);
    if (next != focus::kNone) m_navFocus = m_navItems[next];
    return true;
}

bool UiSystem::Submit() {
    AdService& ads = m_engine.Ads();
    // The video's own close control, as a tap on it would; before it shows, the press is spent.
    if (ads.VideoInFront()) return ads.HandlePointer(AdService::kCloseRect.Center());
    BuildDrawOrder();
    if (!SettledFocus(true)) return false;
    if (!m_ringShown) {
        m_ringShown = true;
        return true;
    }
    Component* control = FocusableOn(m_navFocus->gameObject());
    if (auto* field = dynamic_cast<TextField*>(control)) {
        SetFocus(field);
        return true;
    }
    auto* button = dynamic_cast<Button*>(control);
    if (!button) return false;
    if (m_focus) SetFocus(nullptr);
    return button->Click();
}

const Button* UiSystem::CancelInReach() const {
    for (size_t i = m_draw.size(); i-- > 0;) {
        const UiDrawItem& item = m_draw[i];
        const auto* button = item.element->gameObject().GetComponent<Button>();
        if (button && button->Cancel() && InReach(item)) return button;
    }
    return nullptr;
}

bool UiSystem::CanGoBack() {
    if (m_engine.Ads().VideoInFront()) return true;
    BuildDrawOrder();
    return CancelInReach() != nullptr;
}

bool UiSystem::Back() {
    AdService& ads = m_engine.Ads();
    if (ads.VideoInFront()) return ads.HandlePointer(AdService::kCloseRect.Center());
    BuildDrawOrder();
    const Button* cancel = CancelInReach();
    if (!cancel) return false;
    if (m_focus) SetFocus(nullptr);
    return const_cast<Button*>(cancel)->Click();
}

bool UiSystem::OperationInReach(std::string_view operation) {
    if (operation.empty()) return false;
    BuildDrawOrder();
    for (const UiDrawItem& item : m_draw) {
        const auto* button = dynamic_cast<const Button*>(FocusableOn(item.element->gameObject()));
        if (button && button->OperationName() == operation && InReach(item)) return true;
    }
    return false;
}

bool UiSystem::HoverMoves(Vector2 canvasPos) {
    BuildDrawOrder();
    const Component* handler = Handler(HitInDrawOrder(canvasPos));
    if (!handler || FocusableOn(handler->gameObject()) != handler) return false;
    return handler->gameObject().GetComponent<RectTransform>() != m_navFocus;
}

void UiSystem::HoverAt(Vector2 canvasPos) {
    if (!HoverMoves(canvasPos)) return;
    m_navFocus = Handler(HitInDrawOrder(canvasPos))->gameObject().GetComponent<RectTransform>();
}

TextField* UiSystem::FieldInReach() {
    BuildDrawOrder();
    for (const UiDrawItem& item : m_draw)
        if (InReach(item))
            if (auto* field = dynamic_cast<TextField*>(FocusableOn(item.element->gameObject()))) return field;
    return nullptr;
}

RectTransform* UiSystem::FocusRing(Rect& rect) {
    if (!m_ringShown || m_engine.Ads().VideoInFront()) return nullptr;
    BuildDrawOrder();
    // In play the keys drive the agent; the ring waits for the next panel.
    if (StickInReach()) return nullptr;
    // Where the next key will find the focus; only input moves it, so a replay without drawing
    // steps through the same controls.
    RectTransform* focused = SettledFocus(false);
    const UiDrawItem* item = DrawItemOf(focused);
    if (!item) return nullptr;
    rect = item->rect;
    return focused;
}

}  // namespace engine
