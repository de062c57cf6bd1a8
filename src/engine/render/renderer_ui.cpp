// The canvas layers of the renderer: the UI in its draw order, then the advert overlay on top.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ads/ad_service.h"
#include "engine/engine.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/skeleton/skeleton_pose.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// A pressed control sinks a little and darkens, so a thumb can feel the press land.
constexpr float kPressedScale = 0.94f;
// Scales red, green and blue but not alpha, so a see-through element lets no more through when
// pressed.
constexpr float kPressedShade = 0.78f;

constexpr Color kBannerFill{0.10f, 0.12f, 0.18f, 0.96f};
constexpr Color kBannerEdge{1.0f, 0.80f, 0.25f, 1.0f};
constexpr Color kOverlayFill{0.0f, 0.0f, 0.0f, 0.86f};
constexpr Color kCloseFill{0.85f, 0.85f, 0.88f, 0.95f};
constexpr Color kCloseMark{0.10f, 0.10f, 0.12f, 1.0f};
constexpr Color kWhite{1, 1, 1, 1};

// The focus ring: a bright band with a dark edge on both sides, so it reads on the pale panel
// windows and on the dark backdrops alike; canvas pixels, thick enough to stay two pixels wide on
// a phone.
constexpr Color kRingBright{1.0f, 0.82f, 0.18f, 1.0f};
constexpr Color kRingDark{0.06f, 0.05f, 0.10f, 0.95f};
// Distances outward from the control's rect. Each frame is filled inward from its outer edge, so
// the ring covers 17 to 14 (dark), 14 to 6 (bright) and 6 to 3 (dark), and the 3 pixels next to
// the control stay clear.
constexpr float kRingGap = 6;
constexpr float kRingBand = 8;
constexpr float kRingEdge = 3;

// Whether the nearest Button at or above the element is held down.
bool UnderPressedButton(const RectTransform& element) {
    // Starts at the element itself, so a Button's own picture reacts as well as its children. The
    // nearest enabled Button decides alone: one that is up hides a pressed one above it, while a
    // disabled one is passed over.
    for (const Transform* t = &element.transform(); t; t = t->Parent()) {
        const GameObject& o = t->gameObject();
        if (const Button* b = o.GetComponent<Button>(); b && b->Enabled()) return b->IsPressed();
        // The first object without a RectTransform ends the climb, but only after its own Button,
        // if any, has been looked at.
        if (!o.GetComponent<RectTransform>()) break;
    }
    return false;
}

// Keeps the centre: a rect 100 wide at 0.94 becomes 94 wide and starts 3 further right.
Rect Shrunk(Rect r, float f) {
    float w = r.width * f, h = r.height * f;
    return {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
}

// As the copy will see the colour: a channel rounds to full from 254.5/255 up.
uint8_t GlyphTintOf(Color c) {
    const auto full = [](float v) { return std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f) == 255; };
    // The two flags are independent. Opaque white gives 0; the same white shaded by a press rounds
    // to 199 of 255 and gives kTintedGlyphs alone.
    return static_cast<uint8_t>((full(c.r) && full(c.g) && full(c.b) ? 0 : kTintedGlyphs) |
                                (full(c.a) ? 0 : kFadedGlyphs));
}

Color Shaded(Color c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

}  // namespace

// Later items cover earlier ones, and the focus ring comes after them all so that no element hides
// it. The item count is the length of the draw order, including elements that end up drawing
// nothing.
void Renderer::DrawUi() {
    const auto& order = m_engine.Ui().DrawOrder();
    for (const UiDrawItem& item : order) DrawUiItem(item);
    m_stats.uiItems = static_cast<int>(order.size());
    Rect focused;
    if (m_engine.Ui().FocusRing(focused)) DrawFocusRing(focused);
}

void Renderer::DrawFocusRing(const Rect& control) {
    auto frame = [this](Rect r, float t, Color c) {
        FillCanvasRect({r.x, r.y, r.width, t}, c);
        FillCanvasRect({r.x, r.Bottom() - t, r.width, t}, c);
        // The side strips stop short of the top and bottom ones: the dark colour is slightly
        // see-through, and corners painted twice would come out darker.
        FillCanvasRect({r.x, r.y + t, t, r.height - 2 * t}, c);
        FillCanvasRect({r.Right() - t, r.y + t, t, r.height - 2 * t}, c);
    };
    auto grown = [&control](float by) {
        return Rect{control.x - by, control.y - by, control.width + 2 * by, control.height + 2 * by};
    };
    frame(grown(kRingGap + kRingBand + kRingEdge), kRingEdge, kRingDark);
    frame(grown(kRingGap + kRingBand), kRingBand, kRingBright);
    frame(grown(kRingGap), kRingEdge, kRingDark);
}

// Follows DrawUiItem() for components that are hidden now and leaves the visible ones to it. Size,
// mirroring and text settings have to be worked out the same way in both, or what is made here is
// not what is later asked for. It prepares the unpressed look.
void Renderer::UiAhead(const UiDrawItem& item) {
    const GameObject& object = item.element->gameObject();
    const bool shown = object.ActiveInHierarchy();
    const float k = m_letterbox.Scale();
    const Rect& r = item.rect;
    // Only small pictures (buttons, icons): a hidden panel's backdrop appears with its menu, not in
    // the middle of play, and all of them made ahead would cost megabytes.
    const bool small = r.width * k * r.height * k <= kAheadPixels;
    const Image* image = object.GetComponent<Image>();
    // The size limit is in target pixels, so it depends on the window: a 500×500 canvas picture is
    // 62,500 pixels at scale 0.5 and is made, but 250,000 at scale 1 and is skipped. An empty
    // sprite or zero alpha needs no raster, since DrawUiItem() draws none for it.
    if (image && small && !(shown && image->IsActiveAndEnabled()) && !image->Sprite().empty() &&
        image->GetColor().a > 0) {
        Vector2 centre = m_letterbox.CanvasToWindow(r.Center());
        SpriteCache::Part& part = m_sprites.Find(image->Sprite());
        Affine2 m{item.scale.x < 0 ? -k : k, 0, 0, item.scale.y < 0 ? k : -k, centre.x, centre.y};
        DrawSprite(part, r.width * k, r.height * k, m, -r.width * 0.5f, -r.height * 0.5f, r.width * 0.5f,
                   r.height * 0.5f, image->GetColor());
    }
    if (const Joystick* stick = object.GetComponent<Joystick>();
        stick && !(shown && stick->IsActiveAndEnabled()))
        DrawStick(*stick);
    if (const Text* text = object.GetComponent<Text>(); text && !(shown && text->IsActiveAndEnabled())) {
        // The same rounding as in DrawCanvasText(); a size one pixel off would be a different
        // rendering.
        const int pixelSize = static_cast<int>(std::lround(static_cast<float>(text->FontSize()) * k));
        m_texts.Ahead(*text, text->GetText(), pixelSize, text->Align(), GlyphTintOf(text->GetColor()));
    }
}

// Components of one object are layered in a fixed order: picture, text, stick, slider. The pressed
// look reaches only the picture and the text; sticks and sliders take their geometry and colours
// from their own component.
void Renderer::DrawUiItem(const UiDrawItem& item) {
    const GameObject& object = item.element->gameObject();
    bool pressed = UnderPressedButton(*item.element);
    // For text the smaller rect only moves the point it is aligned to; the letters keep their
    // size, which comes from the font size and item.scale.
    Rect r = pressed ? Shrunk(item.rect, kPressedScale) : item.rect;
    float shade = pressed ? kPressedShade : 1.0f;

    if (const Image* image = object.GetComponent<Image>(); image && image->IsActiveAndEnabled()) {
        Color color = Shaded(image->GetColor(), shade);
        if (image->Sprite().empty()) {
            FillCanvasRect(r, color);
        } else if (color.a > 0) {
            float k = m_letterbox.Scale();
            Vector2 centre = m_letterbox.CanvasToWindow(r.Center());
            SpriteCache::Part& part = m_sprites.Find(image->Sprite());
            // Canvas y runs down; the quad helper takes y up, so hand it a flipped view.
            Affine2 m{item.scale.x < 0 ? -k : k, 0, 0, item.scale.y < 0 ? k : -k, centre.x, centre.y};
            // The quad is centred on its own origin, so a negative scale mirrors it in place. Only
            // the sign of item.scale is used here; the size comes from the rect.
            DrawSprite(part, r.width * k, r.height * k, m, -r.width * 0.5f, -r.height * 0.5f, r.width * 0.5f,
                       r.height * 0.5f, color);
        }
    }
    if (const Text* text = object.GetComponent<Text>(); text && text->IsActiveAndEnabled()) {
        DrawCanvasText(m_texts.SlotFor(*text), text->GetText(), text->FontSize(), text->Align(),
                       text->VAlign(), r, item.scale, Shaded(text->GetColor(), shade));
    }
    if (const Joystick* stick = object.GetComponent<Joystick>(); stick && stick->IsActiveAndEnabled())
        DrawStick(*stick);
    if (const Slider* slider = object.GetComponent<Slider>(); slider && slider->IsActiveAndEnabled())
        DrawSlider(*slider);
}

void Renderer::DrawSlider(const Slider& slider) {
    const float k = m_letterbox.Scale();
    const Vector2 a = slider.TrackStart(), b = slider.TrackEnd(), knob = slider.KnobCentre();
    const float knobRadius = slider.KnobRadius();
    // A knob radius of 20 gives a track 12 thick.
    const float half = knobRadius * 0.3f;  // half the track's thickness
    // A bar with round ends: the empty track, then the part up to the knob filled over it.
    const auto bar = [&](float from, float to, Color color) {
        // The rect is in canvas pixels, while the ellipses below need target pixels, hence the
        // conversion and the factor k. The round ends reach `half` beyond `from` and `to`. Both
        // use a.y, so the bar is horizontal.
        FillCanvasRect({from, a.y - half, to - from, 2 * half}, color);
        for (float x : {from, to}) {
            const Vector2 c = m_letterbox.CanvasToWindow({x, a.y});
            FillEllipse(Affine2{}, c.x, c.y, half * k, half * k, color);
        }
    };
    bar(a.x, b.x, slider.TrackColor());
    // With the knob at the start this shrinks to the two round ends, which the larger knob covers.
    bar(a.x, knob.x, slider.FillColor());
    const Vector2 c = m_letterbox.CanvasToWindow(knob);
    const Color ring = slider.FillColor();
    FillEllipse(Affine2{}, c.x, c.y, knobRadius * k, knobRadius * k, ring);
    // The knob's face lies on a disc of the fill colour, which shows as a rim. Holding the knob
    // shrinks the face, so for a radius of 20 the rim grows from 5.2 to 7.6 canvas pixels.
    const float inner = (slider.Held() ? 0.62f : 0.74f) * knobRadius * k;
    FillEllipse(Affine2{}, c.x, c.y, inner, inner, slider.KnobColor());
}

void Renderer::DrawStick(const Joystick& stick) {
    float k = m_letterbox.Scale();
    Vector2 c = m_letterbox.CanvasToWindow(stick.BaseCentre());
    float radius = stick.Radius() * k;
    DrawRing(c.x, c.y, radius, {1, 1, 1, 0.35f});
    FillEllipse(Affine2{}, c.x, c.y, radius, radius, {1, 1, 1, 0.08f});
    // The offset is added without a flip, so it is in canvas directions, y down.
    Vector2 knob = c + stick.KnobOffset() * k;
    float knobRadius = radius * 0.42f;
    FillEllipse(Affine2{}, knob.x, knob.y, knobRadius, knobRadius, {1, 1, 1, stick.Held() ? 0.75f : 0.5f});
}

void Renderer::FillCanvasRect(const Rect& r, Color color) {
    if (color.a <= 0) return;
    float k = m_letterbox.Scale();
    Rect vp = m_letterbox.Viewport();
    // Canvas to target: scale, then shift by the letterbox bars. In a 1280×800 target the scale is
    // 2/3 and the bars are 40 high, so canvas y 1080 lands at 760.
    Affine2 m{k, 0, 0, k, vp.x, vp.y};
    FillQuad(m, r.x, r.y, r.Right(), r.Bottom(), color);
}

// The rect only places the text; it neither clips nor shrinks it. Centred text wider than the rect
// spills equally over both sides, because rw - w turns negative.
void Renderer::DrawCanvasText(TextSlot& slot, std::string_view text, int canvasSize, TextAlign align,
                              TextVAlign valign, const Rect& r, Vector2 scale, Color color) {
    float k = m_letterbox.Scale();
    int pixelSize = static_cast<int>(std::lround(static_cast<float>(canvasSize) * k));
    // Runs before the alpha test, so the slot stays current even while the text is fully
    // transparent.
    SDL_Texture* tex = m_texts.Update(slot, text, pixelSize, align, GlyphTintOf(color));
    if ((!tex && !slot.glyphRun) || color.a <= 0) return;
    // The slot's size is already in target pixels, so only the element's scale applies. Its sign
    // is dropped: text on a mirrored element still reads forwards.
    float w = static_cast<float>(slot.width) * std::fabs(scale.x);
    float h = static_cast<float>(slot.height) * std::fabs(scale.y);
    Vector2 topLeft = m_letterbox.CanvasToWindow({r.x, r.y});
    float rw = r.width * k, rh = r.height * k;
    float x = align == TextAlign::Left    ? topLeft.x
              : align == TextAlign::Right ? topLeft.x + rw - w
                                          : topLeft.x + (rw - w) * 0.5f;
    float y = valign == TextVAlign::Top      ? topLeft.y
              : valign == TextVAlign::Bottom ? topLeft.y + rh - h
                                             : topLeft.y + (rh - h) * 0.5f;
    if (slot.glyphRun) {
        const float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
        for (const PlacedGlyph& g : slot.glyphs) {
            // Glyph offsets count from the run's left edge and scale with it: at 1.5, a glyph at
            // 10 and 8 wide starts at x + 15 and is 12 wide. Each glyph counts as a draw call.
            CopyGlyph(g,
                      {x + static_cast<float>(g.x) * sx, y, static_cast<float>(g.width) * sx,
                       static_cast<float>(g.height) * sy},
                      color);
            ++m_stats.drawCalls;
        }
        return;
    }
    CopyTinted(tex, {x, y, w, h}, color);
    ++m_stats.drawCalls;
}

void Renderer::DrawAdverts() {
    AdService& ads = m_engine.Ads();
    BannerDrawState banner = ads.Banner();
    if (banner.visible) {
        Rect r = banner.rect;
        FillCanvasRect(r, kBannerFill);
        constexpr float e = 4;
        FillCanvasRect({r.x, r.y, r.width, e}, kBannerEdge);
        FillCanvasRect({r.x, r.Bottom() - e, r.width, e}, kBannerEdge);
        // These strips overlap the corners of the other two, which does not show because the edge
        // colour is opaque.
        FillCanvasRect({r.x, r.y, e, r.height}, kBannerEdge);
        FillCanvasRect({r.Right() - e, r.y, e, r.height}, kBannerEdge);
        DrawCanvasText(m_bannerLabel, banner.label, 48, TextAlign::Centre, TextVAlign::Middle, r, {1, 1},
                       kWhite);
    } else if (ads.HasBanners()) {
        // A banner that has yet to appear finds its label made: it may turn up in the middle of
        // play (the view riding down the tower), and rendering it then would take from the heap.
        const int pixelSize = static_cast<int>(std::lround(48.0f * m_letterbox.Scale()));
        // Size, alignment and tint repeat those of the drawing call above; a difference would have
        // the label rendered again when the banner appears.
        m_texts.Update(m_bannerLabel, AdService::kBannerLabel, pixelSize, TextAlign::Centre,
                       GlyphTintOf(kWhite));
    }
    VideoOverlayDrawState video = ads.VideoOverlay();
    if (!video.visible) return;
    Rect r = video.rect;
    FillCanvasRect(r, kOverlayFill);
    // In an overlay 1080 high starting at 0, the title spans 302.4 to 402.4 and the countdown
    // below it 442.4 to 532.4.
    Rect titleRect{r.x, r.y + r.height * 0.28f, r.width, 100};
    DrawCanvasText(m_videoTitle, video.title, 64, TextAlign::Centre, TextVAlign::Middle, titleRect, {1, 1},
                   kWhite);
    if (video.finished) {
        std::snprintf(m_countBuffer, sizeof m_countBuffer, "Reward granted");
    } else {
        // Rounded up, so 0.2 s left still reads 1 and 0 appears only when the time is up. Whole
        // seconds also keep the text unchanged between ticks, so it is not rendered every frame.
        int seconds = static_cast<int>(std::ceil(std::max(video.secondsLeft, 0.0)));
        std::snprintf(m_countBuffer, sizeof m_countBuffer, "Reward in %d s", seconds);
    }
    Rect countRect{r.x, titleRect.Bottom() + 40, r.width, 90};
    DrawCanvasText(m_videoCount, m_countBuffer, 56, TextAlign::Centre, TextVAlign::Middle, countRect, {1, 1},
                   {1.0f, 0.85f, 0.35f, 1.0f});
    if (video.closeShown) {
        Rect c = video.closeRect;
        float k = m_letterbox.Scale();
        Vector2 centre = m_letterbox.CanvasToWindow(c.Center());
        // The shorter side sets the radius, so the disc stays inside a close rect that is not
        // square.
        float radius = std::min(c.width, c.height) * 0.5f * k;
        FillEllipse(Affine2{}, centre.x, centre.y, radius, radius, kCloseFill);
        DrawCanvasText(m_closeLabel, "\xE2\x9C\x95", static_cast<int>(std::min(c.width, c.height) * 0.6f),
                       TextAlign::Centre, TextVAlign::Middle, c, {1, 1}, kCloseMark);
    }
}

}  // namespace engine
