#pragma once
/// A line (or lines, split at '\n') of text laid out inside its element's rect. The later renderer
/// reads these fields; nothing here draws or measures.

#include <string>
#include <string_view>

#include "engine/math.h"
#include "engine/scene/component.h"

namespace engine {

enum class TextAlign { Left, Centre, Right };
enum class TextVAlign { Top, Middle, Bottom };

class Text : public Component {
public:
    Text() = default;
    explicit Text(std::string text, int fontSize = 32, Color color = {})
        : m_text(std::move(text)), m_fontSize(fontSize), m_color(color) {}

    const std::string& GetText() const { return m_text; }
    void SetText(std::string_view text) { m_text.assign(text); }
    /// Canvas pixels from one baseline to the next.
    int FontSize() const { return m_fontSize; }
    void SetFontSize(int size) { m_fontSize = size; }
    Color GetColor() const { return m_color; }
    void SetColor(Color c) { m_color = c; }
    void SetAlpha(float a) { m_color.a = a; }
    TextAlign Align() const { return m_align; }
    TextVAlign VAlign() const { return m_valign; }
    void SetAlignment(TextAlign h, TextVAlign v) {
        m_align = h;
        m_valign = v;
    }

    /// Labels let presses through by default, so a caption over a control or the play field never
    /// swallows a tap; switch it on for text that is itself the thing to press.
    bool RaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool on) { m_raycastTarget = on; }

    void Inspect(Inspector& in) override;

private:
    std::string m_text;
    int m_fontSize = 32;
    Color m_color;
    TextAlign m_align = TextAlign::Centre;
    TextVAlign m_valign = TextVAlign::Middle;
    bool m_raycastTarget = false;
};

}  // namespace engine
