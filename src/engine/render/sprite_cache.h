#pragma once
/// SVG parts turned into textures. Each file under the sprite folder is read from disk once; each
/// pixel size (and mirroring) it is drawn at is rasterized once and kept as a texture. A part that
/// cannot be read or rasterized is logged once by name and stands in as a magenta box, so a missing
/// file is obvious on screen and never stops the game.
///
/// Bounds: no raster is larger than the output it is drawn to (set with SetOutputSize; a larger
/// request is rasterized at that size, keeping its proportions, and drawn stretched), and a part
/// keeps at most kRastersPerPart sizes. A part asked for ever new sizes (an elevator cable growing
/// pixel by pixel) is from then on rasterized at power-of-two lengths and stretched the rest of the
/// way.
///
/// A part drawn larger than the output (a backdrop the tower's height, a wall from the roof to the
/// street) is not squeezed into one capped raster and stretched: it is cut into kTileSide-pixel
/// tiles at the size it is drawn, each rasterized from its own stretch of the picture when it first
/// reaches the screen. A part's tiles live in a pool of textures made the first time it is drawn
/// tiled, as many as the output can show of it at once; a new tile takes over the texture of the
/// least recently drawn one that is off screen, rasterized by TileWorker into pixels the cache
/// keeps and copied in with SDL_UpdateTexture. A view riding down the tower then takes nothing
/// from the heap on the game thread, and the pool holds no more than one screenful.
///
/// The cache owns its textures and belongs to one SDL renderer, which must outlive it. Lookups of
/// parts and sizes already seen do not allocate.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "engine/render/texture_watch.h"
#include "engine/render/tile_worker.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Log;

class SpriteCache {
public:
    /// Upper bound on one side of a rasterized texture; larger requests are drawn stretched.
    static constexpr int kMaxTextureSide = 4096;
    static constexpr size_t kRastersPerPart = 12;
    static constexpr size_t kRastersPerSharedPart = 48;
    /// Room kept besides, in a part that has white silhouettes, for three of them at two sizes, so
    /// that making them ahead never pushes out a raster the part is drawn with.
    static constexpr size_t kSilhouetteRoom = 6;
    /// Once a part has had this many sizes, sides longer than kStretchStep pixels snap up to a
    /// power of two.
    static constexpr int kStretchyAfter = 8;
    static constexpr int kStretchStep = 64;
    static constexpr int kTileSide = 256;
    /// Longest side, in pixels, a tiled picture may be drawn at.
    static constexpr int kMaxTiledSide = 65535;
    static constexpr int kNowhere = -0x7fffffff;

    /// `log` may be null (problems then go unreported).
    SpriteCache(SDL_Renderer* renderer, std::filesystem::path spriteDir, Log* log);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    /// One part as known to the cache. Valid for the cache's life.
    struct Part {
        std::string name;
        std::string svg;                // the file's bytes; empty when missing
        Vector2 naturalSize{100, 100};  // pixels at 100 px per unit (from the root's width/height/viewBox)
        bool missing = false;
        bool sized = false;        // naturalSize is the size the rasterizer fits into what is asked
        bool stretchable = false;  // made to be stretched (preserveAspectRatio="none")
        struct Raster {
            uint64_t key = 0;  // width, height and mirroring packed by Key()
            SDL_Texture* texture = nullptr;
            uint64_t lastUse = 0;
            int w = 0, h = 0;     // a tile texture's size; a tile takes one at least its size
            bool opaque = false;  // a tile texture copied without blending: its tile hides what is under it
        };
        std::vector<Raster> rasters;            // at most kRastersPerPart; reserved up front
        std::vector<Raster> tiles;              // the pool; key 0 for a texture that holds no tile yet
        int poolW = 0, poolH = 0;               // the largest tile the pool takes
        bool toppedUp = false;                  // the pool holds what the view can show at any offset
        int drawnAt[2] = {kNowhere, kNowhere};  // where its tiles were drawn last, in target pixels
        double view[4] = {0, 0, 0, 0};          // the picture's own region: viewBox, else 0 0 width height
        int sizesSeen = 0;
        // Many shapes' stand-in (the disc every ellipse is drawn from): each size is a different
        // shape rather than one picture growing, so sizes are kept exact, and more of them.
        bool shared = false;
        bool flashes = false;  // a character's part, with white silhouettes besides (kSilhouetteRoom)
    };

    /// The part by name, read on first use; never null.
    Part& Find(std::string_view name);
    /// A white disc filling its box, for ellipses drawn as tinted copies; never null.
    Part& Disc();
    /// A white ring filling its box, its hole kRingHole of its width across; never null.
    Part& Ring();
    static constexpr float kRingHole = 0.88f;
    /// The part's texture at a pixel size (each side rounded and clamped to 1..kMaxTextureSide),
    /// rasterized now if this size is new. A missing part gives the shared placeholder.
    /// `flipX` / `flipY` ask for the picture mirrored left-right / upside down.
    /// `tint` is how the copy will be tinted (TintClassOf): the software renderer rebuilds, on the
    /// heap, its blitter for a texture drawn now tinted and now plain, so each way gets its own.
    SDL_Texture* Texture(Part& part, float widthPx, float heightPx, bool flipX = false, bool flipY = false,
                         int tint = 0);
    /// Whether the part drawn at this pixel size is drawn as tiles: larger than the output, and not
    /// a part that keeps changing size (a cable, whose every length would be cut anew).
    bool Tiled(const Part& part, float widthPx, float heightPx) const;
    /// The tile in column `col`, row `row` (counted on screen, from the top left) of the part drawn
    /// whole at widthPx × heightPx (rounded), mirrored and tinted as for Texture(). Each tile is
    /// kTileSide square but for the last column and row, which take the rest; the tile is the top
    /// left of the texture, which may be larger. Null only when the part is missing (then the
    /// placeholder is for the caller to draw).
    SDL_Texture* Tile(Part& part, int widthPx, int heightPx, int col, int row, bool flipX, bool flipY,
                      int tint);
    /// The SVG document showing only the region (x, y, w, h) of `svg`'s own coordinates, stretched
    /// to fill pixelW × pixelH; empty when `svg` has no root element.
    static std::string Crop(std::string_view svg, double x, double y, double w, double h, int pixelW,
                            int pixelH);
    /// Added to a tint class: the picture's shape in plain white, its alpha kept (a hit's flash).
    static constexpr int kSilhouette = 4;
    /// 0 for white and opaque, else which of colour and alpha modulate the copy (1, 2 or 3).
    static int TintClassOf(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        return ((r != 255 || g != 255 || b != 255) ? 1 : 0) | (a != 255 ? 2 : 0);
    }
    /// Called before the tiles of the part drawn whole at widthPx × heightPx with its top left at
    /// (x, y) of the target: once it moves, its pool is made as large as a screenful of it can be
    /// at any offset, so a ride past new tiles only takes over textures.
    void TilesAt(Part& part, int widthPx, int heightPx, int x, int y, int tint);
    /// Marks the start of a drawn frame: tiles drawn from now on are on screen and keep their
    /// textures.
    void BeginFrame() { m_frameStart = m_uses; }
    /// Told before a texture is made, filled or given back in the middle of drawing.
    void WatchTextures(TextureWatch* watch) { m_watch = watch; }
    /// The size of the target drawn to; rasters are capped to it (0: no cap beyond kMaxTextureSide).
    void SetOutputSize(int width, int height);
    SDL_Texture* Placeholder() const { return m_placeholder; }

    /// Counters for tests and the benchmark.
    uint64_t FileReads() const { return m_fileReads; }
    uint64_t Rasterizations() const { return m_rasterizations; }
    uint64_t TileRasterizations() const { return m_tileRasterizations; }

    /// The natural size an SVG document declares (width/height, else the viewBox), in pixels;
    /// {0, 0} when it declares none.
    static Vector2 DeclaredSize(std::string_view svg);
    /// The region of its own coordinates an SVG document shows (its viewBox, else 0 0 width
    /// height); false when it declares neither.
    static bool ViewBox(std::string_view svg, double out[4]);

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct Equal {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const { return a == b; }
    };

    Part& Load(std::string_view name);
    static uint64_t TileKey(int w, int h, int col, int row, bool flipX, bool flipY, int tint) {
        return static_cast<uint64_t>(w) << 48 | static_cast<uint64_t>(h) << 32 |
               static_cast<uint64_t>(col & 0xfff) << 20 | static_cast<uint64_t>(row & 0xfff) << 8 |
               static_cast<uint64_t>(tint & 3) << 2 | (flipX ? 1u : 0u) | (flipY ? 2u : 0u);
    }
    /// A pool texture, blending, copied once so the software renderer's
    /// set-up for copying it is done now; null on failure.
    SDL_Texture* PoolTexture(int w, int h, int tint);
    static uint64_t Key(int w, int h, bool flipX, bool flipY, int tint) {
        return static_cast<uint64_t>(w) << 32 | static_cast<uint64_t>(h) << 5 |
               static_cast<uint64_t>(tint & 7) << 2 | (flipX ? 1u : 0u) | (flipY ? 2u : 0u);
    }
    SDL_Texture* Rasterize(Part& part, int w, int h, uint64_t key, bool flipX, bool flipY,
                           bool silhouette = false);
    /// The surface's texture, mirrored as asked (and made a white silhouette when asked), blending;
    /// null (and the part marked missing) when either fails. Frees the surface.
    SDL_Texture* Upload(Part& part, SDL_Surface* surface, bool flipX, bool flipY, bool silhouette = false);
    void Report(const Part& part, std::string_view what);
    void Changing() {
        if (m_watch) m_watch->TexturesChanging();
    }

    SDL_Renderer* m_renderer;
    TextureWatch* m_watch = nullptr;
    std::filesystem::path m_dir;
    Log* m_log;
    std::unordered_map<std::string, std::unique_ptr<Part>, Hash, Equal> m_parts;
    SDL_Texture* m_placeholder = nullptr;
    std::unique_ptr<Part> m_disc, m_ring;
    uint64_t m_fileReads = 0;
    uint64_t m_rasterizations = 0;
    uint64_t m_tileRasterizations = 0;
    uint64_t m_uses = 0;
    uint64_t m_frameStart = 0;
    std::vector<uint32_t> m_tilePixels;  // kTileSide square, where the worker leaves a tile
    // Last, so it stops before the parts whose bytes a job reads go away.
    std::unique_ptr<TileWorker> m_worker;
    int m_outputW = 0, m_outputH = 0;
};

}  // namespace engine
