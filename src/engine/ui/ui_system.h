#pragma once
/// Routes pointer presses to on-screen controls and keeps the draw order of the UI.
///
/// UI elements are scene objects with a RectTransform. A UI root is an element whose parent has no
/// RectTransform (or that has no parent). Draw order: roots by SortOrder, equal orders in creation
/// order, and inside each root a depth-first walk, parent before children, children in sibling
/// order. Later items are drawn on top, so presses are tested from the end of that order back.
/// Inactive or destroyed objects are left out together with everything below them.
///
/// A press lands on the topmost element with a graphic that takes presses: an enabled Image or Text
/// with RaycastTarget on, or an enabled Joystick or Slider area. That element, or the nearest
/// ancestor with an enabled Button, Joystick or Slider, handles it; a graphic with no control above
/// it (a panel behind a dialog) simply swallows the press.
/// Points outside the canvas (the letterbox bars) hit nothing.
/// Adverts lie above all of it: a press the advert service takes (a banner, a video in front) never
/// reaches the UI.
///
/// Pointers are tracked separately by id (the mouse and each finger), so one thumb can hold the
/// stick while another taps a control. Pointer handling and the draw-order walk do not allocate
/// once the first few calls have sized their buffers.
///
/// Controls are clicked from inside PointerUp and PressOperation; their operations may activate,
/// hide or destroy UI, which takes effect for the next event.
///
/// Text fields: a press that lands on a TextField focuses it; a press anywhere else, or a control
/// pressed by name, ends its edit first (its end-of-edit operation runs before the control's), as a
/// tap on a phone's OK button does. The platform layer is told through the text input hook when
/// the keyboard is wanted, and feeds the focused field its text events.

#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/input/input_state.h"
#include "engine/math.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Button;
class Component;
class Engine;
class Joystick;
class Slider;
class TextField;

/// One element of the draw order, with its layout already worked out.
struct UiDrawItem {
    RectTransform* element = nullptr;
    Rect rect;            ///< Canvas pixels, scale included.
    Vector2 scale{1, 1};  ///< Combined scale of the element and its ancestors, for sprites and text.
    int depth = 0;        ///< 0 for a root.
};

class UiSystem {
public:
    static constexpr int kMaxPointers = 10;

    explicit UiSystem(Engine& engine);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // --- Pointers, in canvas pixels -------------------------------------------------------------------
    /// Over an interactable Button: it looks pressed and clicks if the same pointer comes up over it.
    /// Over a Joystick not already held: the stick takes this pointer. Over an interactable Slider
    /// not already held: the knob jumps to the pointer and follows it until it comes up (a slider
    /// needs no Image: its area takes presses). A second down with an id
    /// that is already down drops the earlier press first, without a click.
    void PointerDown(int pointerId, Vector2 canvasPos);
    void PointerMove(int pointerId, Vector2 canvasPos);
    void PointerUp(int pointerId, Vector2 canvasPos);
    /// Lets go without clicking (focus lost, a touch cancelled by the system).
    void CancelPointer(int pointerId);
    void CancelAllPointers();
    /// Whether this pointer holds a control.
    bool PointerHolds(int pointerId) const;

    /// The topmost element a press at `canvasPos` lands on, or null.
    RectTransform* Raycast(Vector2 canvasPos);

    /// Every visible element in draw order. The list is rebuilt by each call (and by each pointer
    /// event) and is valid until then; read it, draw, and do not keep it across frames.
    const std::vector<UiDrawItem>& DrawOrder();
    /// The root element and every element under it that is not destroyed, hidden ones too, laid
    /// out where they would be drawn if shown; appended to `out`, in draw order.
    static void EveryElement(RectTransform& root, std::vector<UiDrawItem>& out);

    // --- Pressing by name -------------------------------------------------------------------------
    /// Clicks the first active, interactable Button bound to `operation`, in object creation order,
    /// as the script driver's `press` does. False when none took it.
    bool PressOperation(std::string_view operation);
    /// PressOperation with the operation the action is bound to in engine().Input().
    bool PressAction(Action action);

    // --- Text entry ----------------------------------------------------------------------------------
    /// The field that has the keyboard, or null.
    TextField* FocusedField() const { return m_focus; }
    /// Gives the keyboard to `field` (null: to nobody). The field that had it ends its edit, and its
    /// end-of-edit operation runs, before the new one is focused.
    void SetFocus(TextField* field);
    /// Takes the keyboard from `field` without ending its edit (it was hidden or destroyed).
    void DropFocus(TextField& field);
    /// Called with true and the field's canvas rect when a field takes the keyboard, false when none
    /// has it any more: the platform starts and stops its text input (and on-screen keyboard).
    using TextInputHook = std::function<void(bool on, Rect area)>;
    void SetTextInputHook(TextInputHook hook) { m_textInputHook = std::move(hook); }

    // --- Called by the UI components ----------------------------------------------------------------
    void Register(RectTransform& rect);
    void Unregister(RectTransform& rect);
    /// Forgets every pointer holding this control, without a click.
    void Release(const Component& control);

private:
    struct Hit {
        RectTransform* element = nullptr;
        Button* button = nullptr;
        Joystick* joystick = nullptr;
        TextField* field = nullptr;
        Slider* slider = nullptr;
    };
    struct Pointer {
        int id = 0;
        bool down = false;
        bool over = false;  // still over the button it went down on
        Button* button = nullptr;
        Joystick* joystick = nullptr;
        Slider* slider = nullptr;
    };

    Hit HitAt(Vector2 canvasPos);
    void BuildDrawOrder();
    void Visit(RectTransform& rect, const UiLayout& parent, int depth);
    static void VisitAll(RectTransform& rect, const UiLayout& parent, int depth,
                         std::vector<UiDrawItem>& out);
    Pointer* Find(int pointerId);
    void RefreshPressed(Button& button);

    Engine& m_engine;
    std::vector<RectTransform*> m_rects;
    std::vector<RectTransform*> m_roots;
    std::vector<UiDrawItem> m_draw;
    std::array<Pointer, kMaxPointers> m_pointers{};
    TextField* m_focus = nullptr;
    TextInputHook m_textInputHook;
};

}  // namespace engine
