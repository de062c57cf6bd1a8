#pragma once
/// Draws what the engine models into an SDL renderer, back to front:
/// 1. black over the whole target, then the 1920×1080 canvas letterboxed into it (kept at its
///    aspect, centred) and filled with the main camera's background;
/// 2. the world through the main camera (the first active Camera; without one, a default view
///    centred on the origin): SpriteRenderers, ShapeRenderers and SkeletonAnimations sorted by
///    world z, larger first, then order-in-layer, then object creation order;
/// 3. the UI in canvas pixels in UiSystem draw order: Images, Texts, Joysticks, with a pressed look
///    for elements under a pressed Button;
/// 4. the advert overlay: the banner and the rewarded video.
///
/// Draw() does not present; the owner of the window (GameWindow) does. A steady frame allocates nothing: the
/// draw list is reserved, textures are cached by size and text is re-rendered only when it changes.
/// The renderer keeps references to the engine and the SDL renderer, which must outlive it; it
/// owns its texture caches. It is driven by the GameWindow or a test (typically from the engine's
/// render hook) and never by the engine itself.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/math.h"
#include "engine/render/frame_recorder.h"
#include "engine/render/sprite_cache.h"
#include "engine/render/text_cache.h"
#include "engine/render/world_texts.h"

struct SDL_Color;
struct SDL_FRect;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

class Camera;
class Joystick;
class Slider;
class Component;
class Engine;
struct Affine2;
struct UiDrawItem;

struct RendererOptions {
    /// Empty picks data/sprites and data/fonts of the build.
    std::filesystem::path spriteDir;
    std::filesystem::path fontDir;
    /// Auto redraws only what changed where the target keeps its pixels (the software renderer
    /// into a window), and every frame whole elsewhere.
    Redraw redraw = Redraw::Auto;
};

/// What the last Draw() did, for tests and the benchmark.
struct RenderStats {
    int worldItems = 0;
    int uiItems = 0;
    int drawCalls = 0;
    RedrawStats redraw;
};

class Renderer {
public:
    Renderer(Engine& engine, SDL_Renderer* target, RendererOptions options = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// One whole frame into the target, sized to the target's current output size.
    void Draw();

    /// Draws a frame and writes the target's pixels as a PNG. False with a message on failure.
    bool SaveScreenshot(const std::filesystem::path& file, std::string& error);

    /// Where the canvas sat in the target's pixels in the last Draw().
    const Letterbox& Mapping() const { return m_letterbox; }
    SpriteCache& Sprites() { return m_sprites; }
    TextCache& Texts() { return m_texts; }
    const RenderStats& Stats() const { return m_stats; }
    SDL_Renderer* Target() const { return m_target; }

private:
    struct WorldItem {
        float z = 0;
        int order = 0;
        uint32_t sequence = 0;
        uint8_t kind = 0;
        Component* component = nullptr;
    };
    struct View {
        float originX = 0, originY = 0;  // target pixels of world (0, 0)
        float pixelsPerUnit = 100;       // target pixels per world unit
    };

    void CollectWorld(Camera*& camera);
    void DrawWorldItem(const WorldItem& item);
    void DrawWorldTexts(const WorldTexts& texts);
    void DrawUi();
    void DrawUiItem(const UiDrawItem& item);
    void DrawAdverts();
    /// Once per scene, before the background covers what it draws: what is hidden now and may
    /// appear in play (a button, a bullet, a flash) is rasterized and copied once, and the texts of
    /// its hidden UI are made, so that appearing takes nothing from the heap.
    void SceneAhead();
    static constexpr float kAheadPixels = 256.0f * 256.0f;  // the largest picture made ahead
    void UiAhead(const UiDrawItem& item);
    void DrawStick(const Joystick& stick);
    void DrawSlider(const Slider& slider);
    /// The keyboard and pad focus, around the focused control's rect.
    void DrawFocusRing(const Rect& control);

    // Primitives in target pixels; `m` maps local units to target pixels.
    /// The part drawn into the local rect through `m`, rasterized at rasterW × rasterH pixels; an
    /// upright or mirrored quad is a plain copy of a (mirrored) raster, anything else geometry.
    /// `bothFacings` keeps the raster mirrored left-right ready too; `silhouette` draws the part's
    /// shape in white (SpriteCache::kSilhouette), never tiled.
    void DrawSprite(SpriteCache::Part& part, float rasterW, float rasterH, const Affine2& m, float x0,
                    float y0, float x1, float y1, Color color, bool bothFacings = false,
                    bool silhouette = false);
    /// A character's part is drawn white when he is hit: its silhouettes are made with his first
    /// drawing, facing either way, so a hit takes nothing from the heap.
    void FlashAhead(SpriteCache::Part& part, float rasterW, float rasterH, bool flipY);
    /// An upright picture larger than the output, as the tiles of it that reach the clip.
    void DrawTiles(SpriteCache::Part& part, const SDL_FRect& dst, bool flipX, bool flipY, int tint,
                   SDL_Color c);
    // The whole texture, upright, into `dst`, tinted by `color`; the caller counts the draw call.
    void CopyTinted(SDL_Texture* texture, const SDL_FRect& dst, Color color);
    /// Smooth filtering only for a texture drawn stretched or turned: the software renderer's
    /// smooth stretch of a blended texture goes through two temporary surfaces every copy, and a
    /// texture copied at its own size looks the same either way.
    void UseFilter(SDL_Texture* texture, bool smooth);
    /// `src` of `texture` stretched smoothly onto `dst`, with the texture's blending and tint.
    void CopyStretched(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst);
    struct ScratchTarget {
        SDL_Texture* texture = nullptr;
        uint32_t format = 0;
        int w = 0, h = 0;
    };
    /// `s`, made to hold a `w`×`h` stretch of textures in `format`; null when it cannot.
    SDL_Texture* Scratch(ScratchTarget& s, uint32_t format, int w, int h);
    // A glyph's rectangle of its sheet into `dst`, tinted by `color`.
    void CopyGlyph(const PlacedGlyph& glyph, const SDL_FRect& dst, Color color);
    void FillQuad(const Affine2& m, float x0, float y0, float x1, float y1, Color color);
    void FillEllipse(const Affine2& m, float cx, float cy, float rx, float ry, Color color);
    /// Solid triangles of one colour whose alpha is `alpha`; may rewrite the vertices' texture
    /// coordinates.
    void FillTriangles(SDL_Vertex* v, int count, const int* indices, int indexCount, uint8_t alpha);
    /// A ring whose hole is SpriteCache::kRingHole of its size, as a tinted copy of a cached raster:
    /// geometry would make the software renderer copy translucent triangles to the heap.
    void DrawRing(float cx, float cy, float outer, Color color);
    void DrawCanvasText(TextSlot& slot, std::string_view text, int canvasSize, TextAlign align,
                        TextVAlign valign, const Rect& canvasRect, Vector2 scale, Color color);
    void FillCanvasRect(const Rect& canvasRect, Color color);

    Engine& m_engine;
    SDL_Renderer* m_target;
    SDL_Texture* m_white = nullptr;  // tinted for see-through solid triangles
    // CopyStretched's targets, one for each blending and kind of tint, and whether SDL's software
    // renderer draws (only it needs the detour).
    ScratchTarget m_scratches[12];
    bool m_software = false;
    FrameRecorder m_record;  // before the caches, which tell it of their textures
    SpriteCache m_sprites;
    TextCache m_texts;
    Letterbox m_letterbox;
    View m_view;
    RenderStats m_stats;
    std::vector<WorldItem> m_items;
    TextSlot m_popups[WorldTexts::kCapacity], m_popupShadows[WorldTexts::kCapacity];
    TextSlot m_bannerLabel, m_videoTitle, m_videoCount, m_closeLabel;
    char m_countBuffer[48] = {};
    uint64_t m_aheadFor = ~uint64_t{0};  // the scene load SceneAhead() last ran for
};

}  // namespace engine
