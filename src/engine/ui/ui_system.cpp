#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/ads/ad_service.h"
#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/text_field.h"

namespace engine {

namespace {
// The right and bottom edges are outside: on the 1920-wide canvas x 1919.5 is in and 1920 is out.
bool InsideCanvas(Vector2 p) {
    return p.x >= 0 && p.x < kCanvasWidth && p.y >= 0 && p.y < kCanvasHeight;
}

bool Visible(const GameObject& o) {
    return o.ActiveInHierarchy() && !o.IsDestroyed();
}

// Whether presses land on this object: a graphic that takes them, or a stick's drag area.
bool TakesPresses(const GameObject& o) {
    for (const auto& c : o.Components()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* image = dynamic_cast<const Image*>(c.get()); image && image->RaycastTarget()) return true;
        if (auto* text = dynamic_cast<const Text*>(c.get()); text && text->RaycastTarget()) return true;
        if (dynamic_cast<const Joystick*>(c.get())) return true;
        if (dynamic_cast<const Slider*>(c.get())) return true;
    }
    return false;
}
}  // namespace

UiSystem::UiSystem(Engine& engine) : m_engine(engine) {
    m_rects.reserve(256);
    m_roots.reserve(32);
    m_draw.reserve(256);
    m_navItems.reserve(64);
    m_navRects.reserve(64);
}

UiSystem::~UiSystem() = default;

// --- Registry and draw order ------------------------------------------------------------------------

void UiSystem::Register(RectTransform& rect) {
    // Registering twice has no effect; a second entry for a root would draw its whole tree twice.
    if (std::find(m_rects.begin(), m_rects.end(), &rect) == m_rects.end()) m_rects.push_back(&rect);
}

void UiSystem::Unregister(RectTransform& rect) {
    // Draw order comes from the sort keys, not from this list, so order here does not matter.
    auto it = std::find(m_rects.begin(), m_rects.end(), &rect);
    if (it == m_rects.end()) return;
    *it = m_rects.back();
    m_rects.pop_back();
    ForgetFocus(rect);
}

void UiSystem::BuildDrawOrder() {
    m_roots.clear();
    for (RectTransform* r : m_rects)
        if (Visible(r->gameObject()) && !r->ParentRect()) m_roots.push_back(r);
    // Insertion sort: few roots, and std::stable_sort may take a heap buffer.
    auto before = [](const RectTransform* a, const RectTransform* b) {
        if (a->SortOrder() != b->SortOrder()) return a->SortOrder() < b->SortOrder();
        // The object id breaks ties, so roots of equal order keep a fixed order however Unregister
        // has shuffled m_rects.
        return a->gameObject().Id() < b->gameObject().Id();
    };
    for (size_t i = 1; i < m_roots.size(); ++i) {
        RectTransform* r = m_roots[i];
        size_t j = i;
        // Larger entries shift one place right until r fits: orders 0, 5, 2 become 0, 2, 5.
        for (; j > 0 && before(r, m_roots[j - 1]); --j) m_roots[j] = m_roots[j - 1];
        m_roots[j] = r;
    }
    m_draw.clear();
    for (RectTransform* root : m_roots) Visit(*root, UiLayout::Canvas(), 0);
}

void UiSystem::Visit(RectTransform& rect, const UiLayout& parent, int depth) {
    UiLayout layout = rect.LayoutIn(parent);
    // The parent goes in before its children, so children draw over it and later siblings over
    // earlier ones.
    m_draw.push_back({&rect, layout.CanvasRect(), layout.scale, depth});
    const Transform& t = rect.transform();
    for (int i = 0; i < t.ChildCount(); ++i) {
        GameObject& child = t.GetChild(i)->gameObject();
        if (!Visible(child)) continue;
        // A child without a RectTransform ends this branch; elements directly below it have no
        // parent rect and enter the list as roots of their own.
        if (RectTransform* r = child.GetComponent<RectTransform>()) Visit(*r, layout, depth + 1);
    }
}

void UiSystem::VisitAll(RectTransform& rect, const UiLayout& parent, int depth,
                        std::vector<UiDrawItem>& out) {
    UiLayout layout = rect.LayoutIn(parent);
    out.push_back({&rect, layout.CanvasRect(), layout.scale, depth});
    const Transform& t = rect.transform();
    for (int i = 0; i < t.ChildCount(); ++i) {
        GameObject& child = t.GetChild(i)->gameObject();
        // Unlike Visit, this keeps inactive children and skips only destroyed ones. It appends to
        // the caller's list and leaves m_draw alone.
        if (child.IsDestroyed()) continue;
        if (RectTransform* r = child.GetComponent<RectTransform>()) VisitAll(*r, layout, depth + 1, out);
    }
}

void UiSystem::EveryElement(RectTransform& root, std::vector<UiDrawItem>& out) {
    VisitAll(root, UiLayout::Canvas(), 0, out);
}

// The returned list is the shared m_draw buffer, so the next call here or any hit test on the
// canvas overwrites it.
const std::vector<UiDrawItem>& UiSystem::DrawOrder() {
    BuildDrawOrder();
    return m_draw;
}

UiSystem::Hit UiSystem::HitAt(Vector2 canvasPos) {
    if (!InsideCanvas(canvasPos)) return {};
    BuildDrawOrder();
    return HitInDrawOrder(canvasPos);
}

UiSystem::Hit UiSystem::HitInDrawOrder(Vector2 canvasPos) const {
    Hit hit;
    if (!InsideCanvas(canvasPos)) return hit;
    for (size_t i = m_draw.size(); i-- > 0;) {
        const UiDrawItem& item = m_draw[i];
        if (!item.rect.Contains(canvasPos) || !TakesPresses(item.element->gameObject())) continue;
        hit.element = item.element;
        // The handler is the nearest control at or above the graphic, inside the UI tree.
        for (const Transform* t = &item.element->transform(); t; t = t->Parent()) {
            const GameObject& o = t->gameObject();
            if (!o.GetComponent<RectTransform>()) break;
            for (const auto& c : o.Components()) {
                if (!c->IsActiveAndEnabled()) continue;
                if (auto* b = dynamic_cast<Button*>(c.get())) {
                    hit.button = b;
                    return hit;
                }
                if (auto* j = dynamic_cast<Joystick*>(c.get())) {
                    hit.joystick = j;
                    return hit;
                }
                if (auto* f = dynamic_cast<TextField*>(c.get())) {
                    hit.field = f;
                    return hit;
                }
                if (auto* s = dynamic_cast<Slider*>(c.get())) {
                    hit.slider = s;
                    return hit;
                }
            }
        }
        return hit;
    }
    return hit;
}

RectTransform* UiSystem::Raycast(Vector2 canvasPos) {
    return HitAt(canvasPos).element;
}

// --- Pointers -------------------------------------------------------------------------------------

UiSystem::Pointer* UiSystem::Find(int pointerId) {
    for (Pointer& p : m_pointers)
        if (p.down && p.id == pointerId) return &p;
    return nullptr;
}

bool UiSystem::PointerHolds(int pointerId) const {
    for (const Pointer& p : m_pointers)
        if (p.down && p.id == pointerId) return true;
    return false;
}

void UiSystem::RefreshPressed(Button& button) {
    bool pressed = false;
    // Several fingers may hold one button, so it stays pressed while at least one of them is still
    // over it.
    for (const Pointer& p : m_pointers) pressed = pressed || (p.down && p.button == &button && p.over);
    button.m_pressed = pressed;
}

void UiSystem::PointerDown(int pointerId, Vector2 canvasPos) {
    CancelPointer(pointerId);
    // A player back on the pointer (or the touchscreen) does not want the keys' ring in the way.
    m_ringShown = false;
    // Adverts are drawn over the UI, so they see the press first; one they take never reaches a
    // control underneath.
    if (InsideCanvas(canvasPos) && m_engine.Ads().HandlePointer(canvasPos)) return;
    Hit hit = HitAt(canvasPos);
    // The press that lands elsewhere confirms what was typed before the control below acts.
    if (hit.field) return SetFocus(hit.field);
    if (m_focus) SetFocus(nullptr);
    bool takeButton = hit.button && hit.button->Interactable();
    bool takeStick = hit.joystick && !hit.joystick->Held();
    bool takeSlider = hit.slider && hit.slider->Interactable() && !hit.slider->Held();
    if (!takeButton && !takeStick && !takeSlider) return;
    Pointer* slot = nullptr;
    for (Pointer& p : m_pointers)
        if (!p.down) {
            slot = &p;
            break;
        }
    if (!slot) return;  // more fingers than anyone plays with
    *slot = Pointer{pointerId,
                    true,
                    takeButton,
                    takeButton ? hit.button : nullptr,
                    takeStick ? hit.joystick : nullptr,
                    takeSlider ? hit.slider : nullptr};
    if (takeButton) RefreshPressed(*hit.button);
    if (takeStick) hit.joystick->BeginDrag(pointerId, canvasPos);
    // The press itself moves the knob: a tap on the track jumps there.
    if (takeSlider) hit.slider->BeginDrag(pointerId, canvasPos);
}

void UiSystem::PointerMove(int pointerId, Vector2 canvasPos) {
    Pointer* p = Find(pointerId);
    if (!p) return;
    if (p->joystick) p->joystick->Drag(canvasPos);
    if (p->slider) p->slider->Drag(canvasPos);
    if (Button* b = p->button) {
        p->over = HitAt(canvasPos).button == b;
        RefreshPressed(*b);
    }
}

void UiSystem::PointerUp(int pointerId, Vector2 canvasPos) {
    Pointer* p = Find(pointerId);
    if (!p) return;
    Button* button = p->button;
    Joystick* stick = p->joystick;
    Slider* slider = p->slider;
    bool click = button && HitAt(canvasPos).button == button;
    *p = Pointer{};  // before the click: its operation may hide or destroy controls
    if (button) RefreshPressed(*button);
    if (stick) stick->EndDrag();
    if (slider) slider->EndDrag();
    if (click) button->Click();
}

void UiSystem::CancelPointer(int pointerId) {
    Pointer* p = Find(pointerId);
    if (!p) return;
    Button* button = p->button;
    Joystick* stick = p->joystick;
    Slider* slider = p->slider;
    *p = Pointer{};
    if (button) RefreshPressed(*button);
    if (stick) stick->EndDrag();
    if (slider) slider->EndDrag();
}

void UiSystem::CancelAllPointers() {
    for (Pointer& p : m_pointers)
        if (p.down) CancelPointer(p.id);
}

void UiSystem::Release(const Component& control) {
    for (Pointer& p : m_pointers) {
        if (!p.down || (p.button != &control && p.joystick != &control && p.slider != &control)) continue;
        if (p.button) p.button->m_pressed = false;
        p = Pointer{};
    }
}

// --- Pressing by name -------------------------------------------------------------------------------

bool UiSystem::PressOperation(std::string_view operation) {
    if (operation.empty()) return false;
    // A walk instead of FindObjectsOfType: a key press must not build a list on the heap.
    const auto& objects = m_engine.GetWorld().Objects();
    for (size_t i = 0; i < objects.size(); ++i) {
        const GameObject& o = *objects[i];
        if (!Visible(o)) continue;
        for (const auto& c : o.Components()) {
            auto* b = dynamic_cast<Button*>(c.get());
            // Click can change the object list, so the walk ends at the first control that takes it.
            if (!b || b->OperationName() != operation || !b->Interactable()) continue;
            // As with a tap elsewhere, the open edit is confirmed before the button acts, so its
            // operation runs after onEndEdit.
            if (m_focus) SetFocus(nullptr);
            // A click that returns false lets the search go on to another button with the same
            // operation.
            if (b->Click()) return true;
        }
    }
    return false;
}

// --- Text entry -------------------------------------------------------------------------------------

void UiSystem::SetFocus(TextField* field) {
    if (field == m_focus) return;
    TextField* old = m_focus;
    m_focus = field;
    if (old) {
        old->SetFocusFlag(false);
        if (old->target && !old->onEndEdit.empty()) old->target->InvokeOperation(old->onEndEdit);
    }
    // The end-of-edit operation may have hidden the new field or focused another one.
    if (m_focus != field) return;
    if (field && !field->IsActiveAndEnabled()) {
        m_focus = nullptr;
        field = nullptr;
    }
    if (field) {
        field->SetFocusFlag(true);
        // Keys that leave the field go on from where the player was typing.
        if (auto* rect = field->gameObject().GetComponent<RectTransform>()) m_navFocus = rect;
    }
    if (!m_textInputHook) return;
    Rect area{};
    if (field)
        if (auto* rect = field->gameObject().GetComponent<RectTransform>()) area = rect->CanvasRect();
    if (field || old) m_textInputHook(field != nullptr, area);
}

void UiSystem::DropFocus(TextField& field) {
    // Only the current holder can drop focus, so a late call from another field cannot close its
    // edit.
    if (m_focus != &field) return;
    m_focus = nullptr;
    // The flag is cleared directly instead of through SetFocus, which would call onEndEdit.
    field.SetFocusFlag(false);
    if (m_textInputHook) m_textInputHook(false, {});
}

bool UiSystem::PressAction(Action action) {
    // An action whose operation name is empty presses nothing and returns false.
    return PressOperation(m_engine.Input().ActionOperation(action));
}

}  // namespace engine
