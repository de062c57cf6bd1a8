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
///
/// Keyboard and pad focus: see the section below. It lands only on controls a pointer could press
/// at their centre, so whatever blocks a tap (a panel's backdrop) blocks the focus as well.

#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/input/input_state.h"
#include "engine/math.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Button;
class Component;
class Engine;
class GameObject;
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

    // --- Keyboard and pad focus -----------------------------------------------------------------------
    // Keys and pads steer a focus through the controls in reach: interactable Buttons, Sliders
    // and TextFields that a press at their centre would land on. A control behind a panel whose
    // backdrop swallows presses is out of reach, so only the topmost panel's controls can be
    // focused. The focus is drawn as a ring only once a key or pad button has been used; a
    // pointer press hides the ring again, and hovering moves the focus without showing it.
    // None of this allocates once the first calls have sized its lists.

    /// Whether keys and pads steer the focus now: a control is in reach and no on-screen stick is
    /// (a stick in reach means play, where the same keys drive the agent), or a video advert is in
    /// front (it can be closed by key).
    bool Navigating();
    /// Shows the ring: on the control focused last if it is still in reach, else on the one it
    /// came from before a panel covered it, else on the one marked to take it first, else on the
    /// first in reading order that is not the panel's cancel control. Once shown, moves it
    /// (focus::Step); left and right on a control that takes a sideways nudge (a slider) move
    /// the control instead. False when there is nothing to focus.
    bool Navigate(NavDirection direction);
    /// Presses the focused control: a Button clicks, a TextField takes the keyboard (a Slider takes
    /// nothing: left and right move it). With the ring
    /// hidden it only shows it, so a stray key never presses something unseen. With a video advert
    /// in front it closes the video, once that can be closed. False when nothing took it.
    bool Submit();
    /// Presses the topmost cancel control in reach (a Button marked cancel: a panel's close, the
    /// pause panel's resume), or closes a video advert in front as Submit does. False when none.
    bool Back();
    /// Whether Back would find something to press.
    bool CanGoBack();
    /// Whether a control bound to `operation` is in reach, as a tap at its centre would find it.
    bool OperationInReach(std::string_view operation);
    /// A pointer with no button down moved: the focus follows it onto the control under it.
    void HoverAt(Vector2 canvasPos);
    /// Whether HoverAt would move the focus, so the platform hands on only the moves that matter.
    bool HoverMoves(Vector2 canvasPos);
    /// The first text field in reach, in draw order, or null: where typing with no field focused goes.
    TextField* FieldInReach();
    /// The element of the focused control and its canvas rect, while the ring is to be drawn (keys
    /// are steering and the ring was shown); null otherwise. When the control went out of reach (a
    /// panel opened or closed), the one the next key will start from; the focus itself moves only
    /// with input.
    RectTransform* FocusRing(Rect& rect);
    /// The element of the focused control, ring shown or not; may be out of reach until the next
    /// Navigate, Submit or FocusRing.
    RectTransform* FocusedControl() const { return m_navFocus; }
    bool RingShown() const { return m_ringShown; }
    /// A key or pad button was used (typing began by key, among others): the player is on the keys,
    /// and the ring is drawn wherever they steer, until the next pointer press.
    void ShowRing() { m_ringShown = true; }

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
    /// HitAt over the draw order as it stands, for walks that must not rebuild it under their feet.
    Hit HitInDrawOrder(Vector2 canvasPos) const;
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

    // Keyboard and pad focus (ui_focus.cpp).
    static constexpr size_t kFocusReturns = 8;
    /// The control a hit lands on that the focus can take (not a stick), or null.
    static Component* Handler(const Hit& hit);
    bool InReach(const UiDrawItem& item) const;
    const UiDrawItem* DrawItemOf(const RectTransform* element) const;
    bool StickInReach() const;
    bool FocusableInReach() const;
    /// The focus on a control in reach: the one it is on, else where it goes now (see Navigate).
    /// With `commit` the focus moves there; without, nothing changes. Null when none is in reach.
    RectTransform* SettledFocus(bool commit);
    void CollectInReach();
    /// Where the focus starts on a panel: a control marked to take it first, else the first in
    /// reading order that is not a cancel control (that one only when it is all there is).
    RectTransform* FirstInReach();
    const Button* CancelInReach() const;
    bool NudgeFocused(int steps);
    void ForgetFocus(const RectTransform& element);

    RectTransform* m_navFocus = nullptr;
    bool m_ringShown = false;
    // Controls the focus left when a panel covered them, newest last: closing the panel brings the
    // focus back to where the player was.
    std::array<RectTransform*, kFocusReturns> m_navReturn{};
    size_t m_navReturnCount = 0;
    std::vector<RectTransform*> m_navItems;
    std::vector<Rect> m_navRects;
};

}  // namespace engine
