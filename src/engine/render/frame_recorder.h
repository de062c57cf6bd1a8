#pragma once
/// Every draw of the renderer's frame into its target goes through here. On SDL's software
/// renderer drawing into a window, whose surface keeps its pixels from one present to the next, a
/// steady frame needs only the parts of the screen that differ from the last one: the frame is
/// recorded first, compared item by item with the last frame's record, and played only inside the
/// rectangles around what differs (the old place and the new), the background fill included.
///
/// The frame is drawn whole instead when the last frame's pixels cannot be trusted or a comparison
/// could not tell: the first frame, another output size (and so another letterbox), a loaded scene,
/// a window event after which SDL remakes the window's surface, render targets reset, a texture
/// made, filled or given back during the frame or since the last (TexturesChanging), a record past
/// its fixed capacity, or most of the screen changed anyway. Any renderer that does not keep its
/// pixels (GL, whose back buffer is undefined after a present; a surface drawn for a screenshot;
/// the browser) always draws whole, straight through.
///
/// Correct to the pixel: a copy SDL stretches and any geometry come out a little different when cut
/// by a clip, so a rectangle that reaches into one of them grows to hold all of it. The draws into
/// scratch targets (a smooth stretch) are played again with the copy that uses them.
///
/// Nothing is taken from the heap after construction: both records and the vertices are arrays
/// reserved once.

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/render/texture_watch.h"

namespace engine {

/// How a renderer redraws its frames.
enum class Redraw : uint8_t {
    Auto,     ///< only what changed on the software renderer into a window, else whole
    Whole,    ///< every frame whole
    Changed,  ///< only what changed, also on a software renderer's surface (a test's, kept between frames)
};

/// What the last frame redrew.
struct RedrawStats {
    bool whole = true;
    int rects = 0;
    int64_t pixels = 0;  ///< in the rectangles played, or the whole output
};

class FrameRecorder final : public TextureWatch {
public:
    static constexpr int kItems = 8192;
    static constexpr int kVertices = 32768;
    static constexpr int kIndices = 65536;
    static constexpr int kMaxRects = 8;
    /// Past this share of the output in rectangles, a frame is drawn whole: a plain redraw is cheaper.
    static constexpr double kWholeShare = 0.5;

    FrameRecorder(SDL_Renderer* target, Redraw redraw);
    ~FrameRecorder();
    FrameRecorder(const FrameRecorder&) = delete;
    FrameRecorder& operator=(const FrameRecorder&) = delete;

    /// Starts a frame into an output `w`×`h`; `sceneLoaded` when a scene loaded since the last one.
    void Begin(int w, int h, bool sceneLoaded);
    /// Plays what is left of the frame.
    void End();

    /// Whether frames may be redrawn in part at all.
    bool Partial() const { return m_partial; }
    const RedrawStats& Stats() const { return m_stats; }

    // The draws, as SDL's calls of the same name; texture state (tint, blending, filter) is taken
    // as the texture has it now.
    void Clip(const SDL_Rect* clip);
    void Clear(SDL_Color colour);
    void Fill(const SDL_FRect& rect, SDL_Color colour, SDL_BlendMode blend);
    void Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst);
    void Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices,
                  int indexCount, SDL_BlendMode blend);
    /// `src` of `texture` stretched smoothly into `scratch` at `w`×`h`, untinted and unblended, then
    /// the scratch copied to `at` with `blend` and the tint; the texture keeps `blend` and the tint.
    void Stretch(SDL_Texture* texture, const SDL_Rect& src, SDL_Texture* scratch, int w, int h,
                 const SDL_FRect& at, SDL_BlendMode blend, SDL_Color tint);

    /// The rest of the frame is drawn whole, and what was recorded so far is played now.
    void TexturesChanging() override;

private:
    enum Kind : uint8_t { kClip, kClear, kFill, kCopy, kGeometry, kStretch };
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 past the last pixel
        bool Empty() const { return x1 <= x0 || y1 <= y0; }
        int64_t Area() const { return Empty() ? 0 : int64_t{x1 - x0} * (y1 - y0); }
    };
    // What decides the item's pixels, given the textures' pixels are as they were.
    struct Key {
        SDL_Texture* texture = nullptr;
        SDL_Texture* scratch = nullptr;
        uint64_t shape = 0;  // the geometry's vertices and indices
        int dst[4] = {};     // as SDL's software renderer cuts it: each part to a whole pixel
        int src[4] = {};     // all 0: the whole texture (or, for a clip, none)
        int extent[2] = {};  // a stretch's size; a geometry's vertex and index counts
        uint32_t blend = 0, drawBlend = 0;  // SDL_BlendMode: custom ones take all 32 bits
        uint8_t kind = 0, scale = 0;
        uint8_t mod[4] = {};
        bool operator==(const Key&) const = default;
    };
    struct Item {
        Key key;
        SDL_FRect rect{};        // drawn as given: another renderer places it between pixels
        Box bounds;              // the pixels it may touch, inside its clip
        bool wholeOnly = false;  // comes out differently when cut by a clip
        int firstVertex = 0, firstIndex = 0;
    };

    void Add(Item& item, const SDL_Vertex* vertices = nullptr, const int* indices = nullptr);
    void TakeTexture(Key& key, SDL_Texture* texture);
    static void TakeRect(Item& item, const SDL_FRect& r);
    Box Clipped(Box b) const;
    Box BoundsOf(const SDL_FRect& r) const;
    void GoWhole();
    void PlayRange(int from, int to);
    /// `dirty` null: as recorded; else only what reaches it, clipped to it.
    void Play(const Item& item, const SDL_Vertex* vertices, const int* indices, const Box* dirty);
    void UseTexture(SDL_Texture* texture, SDL_BlendMode blend, const uint8_t mod[4], SDL_ScaleMode scale);
    void RestoreFilters();
    /// The rectangles around what differs from the last frame; false when the frame is best whole.
    bool FindDirty();
    void AddDirty(Box b);
    static int OnEvent(void* self, SDL_Event* event);

    SDL_Renderer* m_target;
    bool m_partial = false;
    bool m_recording = false;  // this frame is kept for the next one to compare with
    bool m_deferred = false;   // drawn at End, in part; else each draw goes straight through
    bool m_valid = false;      // the last frame's record holds the whole of it
    bool m_changed = true;     // textures changed since the last frame's comparison
    std::atomic<bool> m_surfaceLost{true};
    int m_w = 0, m_h = 0;
    Box m_clip;        // the clip now, in output pixels
    int m_played = 0;  // items already drawn this frame
    std::vector<Item> m_items, m_last;
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
    Box m_dirty[kMaxRects];
    int m_dirtyCount = 0;
    struct Filter {
        SDL_Texture* texture;
        SDL_ScaleMode mode;
    };
    Filter m_filters[256];  // textures whose filter a play changed, with the one they had
    int m_filterCount = 0;
    RedrawStats m_stats;
};

}  // namespace engine
