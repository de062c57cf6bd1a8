#include "engine/ui/text_field.h"

#include "engine/data/published.h"
#include "engine/engine.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/utf8.h"

namespace engine {

namespace {
// Half a blink period; the usual desktop rate.
constexpr double kBlinkSeconds = 0.53;
// A thin bar the face has for sure; a space in its place when it blinks off keeps the text after
// it almost still.
constexpr std::string_view kCaret = "|";
constexpr std::string_view kCaretOff = " ";
}  // namespace

void TextField::Awake() {
    m_shown.reserve(64);
    Refresh();
}

void TextField::SetValue(std::string_view text) {
    std::string clean = utf8::CleanLine(text);
    if (characterLimit > 0)
        clean.resize(utf8::PrefixBytesForUnits(clean, static_cast<size_t>(characterLimit)));
    m_composition.clear();
    m_caret = clean.size();
    if (clean == m_value) return Refresh();
    m_value = std::move(clean);
    Changed();
}

void TextField::Focus() {
    if (!m_focused) engine().Ui().SetFocus(this);
}

void TextField::EndEdit() {
    if (m_focused) engine().Ui().SetFocus(nullptr);
}

void TextField::SetFocusFlag(bool on) {
    m_focused = on;
    if (!on) m_composition.clear();
    m_caretOn = true;
    m_blinkFrom = Time().realtimeSinceStartup();
    Refresh();
}

void TextField::Insert(std::string_view text) {
    m_composition.clear();
    std::string clean = utf8::CleanLine(text);
    if (characterLimit > 0) {
        const size_t used = utf8::Utf16Length(m_value);
        const size_t room = used >= static_cast<size_t>(characterLimit) ? 0 : characterLimit - used;
        clean.resize(utf8::PrefixBytesForUnits(clean, room));
    }
    if (clean.empty()) return Refresh();
    m_value.insert(m_caret, clean);
    m_caret += clean.size();
    Changed();
}

void TextField::SetComposition(std::string_view text) {
    m_composition = utf8::CleanLine(text);
    Refresh();
}

void TextField::Backspace() {
    if (m_caret == 0) return;
    const size_t from = utf8::PreviousBoundary(m_value, m_caret);
    m_value.erase(from, m_caret - from);
    m_caret = from;
    Changed();
}

void TextField::Delete() {
    if (m_caret >= m_value.size()) return;
    m_value.erase(m_caret, utf8::NextBoundary(m_value, m_caret) - m_caret);
    Changed();
}

void TextField::MoveCaret(int direction) {
    m_caret = direction < 0 ? utf8::PreviousBoundary(m_value, m_caret) : utf8::NextBoundary(m_value, m_caret);
    m_caretOn = true;
    m_blinkFrom = Time().realtimeSinceStartup();
    Refresh();
}

void TextField::Home() {
    m_caret = 0;
    Refresh();
}

void TextField::End() {
    m_caret = m_value.size();
    Refresh();
}

void TextField::Changed() {
    // Typing shows the caret at once; it resumes blinking from here.
    m_caretOn = true;
    m_blinkFrom = Time().realtimeSinceStartup();
    Refresh();
    if (target && !onValueChanged.empty()) target->InvokeOperation(onValueChanged);
}

void TextField::Refresh() {
    if (textComponent) textComponent->SetText(m_value);
    if (placeholder) placeholder->SetEnabled(m_value.empty() && m_composition.empty() && !m_focused);
    if (!display) return;
    m_shown.assign(m_value, 0, m_caret);
    m_shown += m_composition;
    if (m_focused) m_shown += m_caretOn ? kCaret : kCaretOff;
    m_shown.append(m_value, m_caret);
    display->SetText(m_shown);
}

void TextField::Update() {
    if (!m_focused) return;
    // Real time: a paused game still blinks the caret of a field the player is typing in.
    const double now = Time().realtimeSinceStartup();
    if (now - m_blinkFrom < kBlinkSeconds) return;
    m_blinkFrom = now;
    m_caretOn = !m_caretOn;
    Refresh();
}

void TextField::OnDisable() {
    // A field hidden mid-edit keeps what was typed but not the keyboard; no end-of-edit callback,
    // since the player confirmed nothing.
    if (m_focused) engine().Ui().DropFocus(*this);
}

void TextField::OnDestroy() {
    if (m_focused) engine().Ui().DropFocus(*this);
}

void TextField::Inspect(Inspector& in) {
    Component::Inspect(in);
    in.Property("text", m_value, [this](const std::string& v) { SetValue(v); });
    in.Field("characterLimit", characterLimit);
    in.Ref("textComponent", textComponent);
    in.Ref("display", display);
    in.Ref("placeholder", placeholder);
    in.Field("onValueChanged", onValueChanged);
    in.Field("onEndEdit", onEndEdit);
    in.Value("focused", m_focused);
    in.Value("composition", m_composition);
    in.Value("length", static_cast<int>(utf8::Utf16Length(m_value)));
    in.Operation("Focus", [this] { Focus(); });
    in.Operation("EndEdit", [this] { EndEdit(); });
}

}  // namespace engine
