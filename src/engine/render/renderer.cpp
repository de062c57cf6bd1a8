#include "engine/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/data/data_directory.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/sdl_color.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/world_texts.h"
#include "engine/scene/scene_manager.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

enum Kind : uint8_t { kSprite, kShape, kSkeleton, kTexts };
// World texts are drawn this much nearer than their object: over every character and wall.
constexpr float kTextsNearer = 1000.0f;
// A hit's flash drawn as a plain copy: the part's white silhouette, faded by its alpha.
constexpr int kFlashUpright = SpriteCache::kSilhouette | 2;

constexpr int kEllipseSegments = 40;

std::filesystem::path OrDefault(const std::filesystem::path& p, const char* sub) {
    return p.empty() ? DataDirectory() / sub : p;
}

// The object's world transform seen through an orthographic view down the z axis: a turn about
// the vertical axis squashes x by cos(yaw), a roll about z rotates, scale stretches.
Affine2 ProjectedTransform(const Transform& t) {
    Vector3 p = t.Position();
    Quaternion q = t.Rotation();
    Vector3 s = t.LossyScale();
    Vector3 ax = q * Vector3{1, 0, 0};
    Vector3 ay = q * Vector3{0, 1, 0};
    return {ax.x * s.x, ay.x * s.y, ax.y * s.x, ay.y * s.y, p.x, p.y};
}

// A character seen edge-on in the middle of a turn would shrink to a line a pixel wide; he is
// drawn no thinner than this share of his width, so the turn reads as a quick flip. Only the
// drawing is held: the turn itself, which the game compares, is left as it is.
constexpr float kThinnestTurn = 0.25f;

Affine2 CharacterTransform(const Transform& t) {
    Affine2 m = ProjectedTransform(t);
    const float sx = t.LossyScale().x;
    const float width = std::hypot(m.a, m.c), least = kThinnestTurn * std::fabs(sx);
    if (width >= least) return m;
    // Exactly edge-on the x axis has no direction left on screen: take the one square to y.
    float dx = m.a, dy = m.c;
    if (width > 0) {
        dx /= width;
        dy /= width;
    } else {
        const float up = std::hypot(m.b, m.d);
        dx = up > 0 ? m.d / up : 1;
        dy = up > 0 ? -m.b / up : 0;
    }
    m.a = dx * least;
    m.c = dy * least;
    return m;
}

// Length of each local axis after the object's scale, leaving out the turn, so a character
// turning round or a door swinging keeps one texture for the whole move.
Vector2 RasterScale(const Transform& t) {
    Vector3 s = t.LossyScale();
    return {std::fabs(s.x), std::fabs(s.y)};
}

}  // namespace

Renderer::Renderer(Engine& engine, SDL_Renderer* target, RendererOptions options)
    : m_engine(engine),
      m_target(target),
      m_record(target, options.redraw),
      m_sprites(target, OrDefault(options.spriteDir, "sprites"), &engine.GetLog()),
      m_texts(target, OrDefault(options.fontDir, "fonts"), &engine.GetLog()) {
    m_items.reserve(4096);
    m_sprites.WatchTextures(&m_record);
    m_texts.WatchTextures(&m_record);
    SDL_SetRenderDrawBlendMode(m_target, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    m_software = SDL_GetRendererInfo(m_target, &info) == 0 && std::string_view(info.name) == "software";
    if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888)) {
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
        m_white = SDL_CreateTextureFromSurface(m_target, s);
        SDL_FreeSurface(s);
        if (m_white) SDL_SetTextureBlendMode(m_white, SDL_BLENDMODE_BLEND);
    }
}

Renderer::~Renderer() {
    if (m_white) SDL_DestroyTexture(m_white);
    for (ScratchTarget& s : m_scratches)
        if (s.texture) SDL_DestroyTexture(s.texture);
}

void Renderer::Draw() {
    m_stats = {};
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_target, &w, &h);
    if (m_letterbox.WindowWidth() != w || m_letterbox.WindowHeight() != h) m_letterbox = Letterbox(w, h);
    m_sprites.SetOutputSize(w, h);
    m_sprites.BeginFrame();
    m_record.Begin(w, h, m_engine.Scenes().LoadCount() != m_aheadFor);

    m_record.Clip(nullptr);
    Rect vp = m_letterbox.Viewport();
    SDL_Rect clip{static_cast<int>(std::lround(vp.x)), static_cast<int>(std::lround(vp.y)),
                  static_cast<int>(std::lround(vp.width)), static_cast<int>(std::lround(vp.height))};
    // Black bars beside a letterboxed canvas; a canvas that fills the output is painted whole by its
    // background below, and clearing it first would cost the software renderer a screenful more.
    const bool minimised = m_letterbox.Scale() <= 0;
    if (minimised || clip.x > 0 || clip.y > 0 || clip.x + clip.w < w || clip.y + clip.h < h) {
        m_record.Clear({0, 0, 0, 255});
    }
    if (minimised) {  // nothing to draw into
        m_record.End();
        m_stats.redraw = m_record.Stats();
        return;
    }
    m_record.Clip(&clip);

    Camera* camera = nullptr;
    CollectWorld(camera);
    Vector3 eye = camera ? camera->transform().Position() : Vector3{};
    if (camera) {
        const Vector2 shake = camera->DrawOffset();
        eye.x += shake.x;
        eye.y += shake.y;
    }
    float ppu = (camera ? camera->PixelsPerUnit() : 100.0f) * m_letterbox.Scale();
    // The camera's eye sits at the canvas centre; world y runs up, target y down.
    Vector2 centre = m_letterbox.CanvasToWindow({kCanvasWidth * 0.5f, kCanvasHeight * 0.5f});
    // On whole pixels: a view easing to a stop moves by fractions of a pixel for many frames, and
    // each would shift every edge of the world by a rounding, redrawing all of it for nothing seen.
    m_view = {std::round(centre.x - eye.x * ppu), std::round(centre.y + eye.y * ppu), ppu};

    Color bg = camera ? camera->BackgroundColor() : Camera::kDefaultBackground;
    SDL_Color c = ToSdl(bg);
    SceneAhead();
    m_texts.PrimeNewGlyphs(clip.x, clip.y);  // under the background, which covers them
    // Opaque, so written rather than blended: the same pixels, and a plain fill in the software
    // renderer instead of a blend of every pixel of the screen.
    m_record.Fill({static_cast<float>(clip.x), static_cast<float>(clip.y), static_cast<float>(clip.w),
                   static_cast<float>(clip.h)},
                  {c.r, c.g, c.b, 255}, SDL_BLENDMODE_NONE);

    for (const WorldItem& item : m_items) DrawWorldItem(item);
    m_stats.worldItems = static_cast<int>(m_items.size());

    DrawUi();
    DrawAdverts();
    m_record.Clip(nullptr);
    m_record.End();  // before the caches may give back a texture the frame draws
    m_stats.redraw = m_record.Stats();
    m_texts.EndFrame();
}

void Renderer::SceneAhead() {
    const uint64_t load = m_engine.Scenes().LoadCount();
    if (load == m_aheadFor) return;
    m_aheadFor = load;
    m_texts.NewSceneAhead();
    // Drawn where they stand, under the background, which covers them.
    for (const auto& object : m_engine.GetWorld().Objects()) {
        if (object->IsDestroyed()) continue;
        for (const auto& owned : object->Components()) {
            Component* c = owned.get();
            if (object->ActiveInHierarchy() && c->IsActiveAndEnabled()) continue;  // drawn anyway
            WorldItem item;
            item.component = c;
            if (dynamic_cast<SkeletonAnimation*>(c)) {
                item.kind = kSkeleton;  // in the pose it stands in now
            } else {
                auto* g = dynamic_cast<WorldGraphic*>(c);
                if (!g || g->GetColor().a <= 0) continue;
                const bool sprite = dynamic_cast<SpriteRenderer*>(c) != nullptr;
                if (!sprite && static_cast<ShapeRenderer*>(g)->Kind() == ShapeKind::Rect) continue;
                item.kind = sprite ? kSprite : kShape;
            }
            DrawWorldItem(item);
        }
    }
    // The UI's elements, hidden ones included (some never woke, so the UI does not know them).
    std::vector<UiDrawItem> ui;
    for (const auto& object : m_engine.GetWorld().Objects())
        if (RectTransform* root = object->GetComponent<RectTransform>();
            root && !object->IsDestroyed() && !root->ParentRect())
            UiSystem::EveryElement(*root, ui);
    for (const UiDrawItem& item : ui) UiAhead(item);
}

void Renderer::CollectWorld(Camera*& camera) {
    m_items.clear();
    uint32_t sequence = 0;
    for (const auto& object : m_engine.GetWorld().Objects()) {
        if (!object->ActiveInHierarchy() || object->IsDestroyed()) continue;
        for (const auto& owned : object->Components()) {
            Component* c = owned.get();
            if (!c->IsActiveAndEnabled()) continue;
            WorldItem item;
            float nearer = 0;
            if (auto* g = dynamic_cast<WorldGraphic*>(c)) {
                if (g->GetColor().a <= 0) continue;
                item.kind = dynamic_cast<SpriteRenderer*>(c) ? kSprite : kShape;
                item.order = g->OrderInLayer();
                nearer = g->DrawNearer();
            } else if (dynamic_cast<SkeletonAnimation*>(c)) {
                item.kind = kSkeleton;
            } else if (auto* texts = dynamic_cast<WorldTexts*>(c)) {
                if (texts->LiveCount() == 0) continue;
                item.kind = kTexts;
                nearer = kTextsNearer;  // over everything else in the world
            } else {
                if (!camera) camera = dynamic_cast<Camera*>(c);
                continue;
            }
            item.z = object->transform().Position().z - nearer;
            item.sequence = sequence++;
            item.component = c;
            m_items.push_back(item);
        }
    }
    // Far to near; the sequence makes the order total, so an unstable sort is safe.
    std::sort(m_items.begin(), m_items.end(), [](const WorldItem& a, const WorldItem& b) {
        if (a.z != b.z) return a.z > b.z;
        if (a.order != b.order) return a.order < b.order;
        return a.sequence < b.sequence;
    });
}

void Renderer::DrawWorldItem(const WorldItem& item) {
    const Transform& t = item.component->transform();
    Affine2 view{m_view.pixelsPerUnit, 0, 0, -m_view.pixelsPerUnit, m_view.originX, m_view.originY};
    Vector2 rs = RasterScale(t) * m_view.pixelsPerUnit;

    if (item.kind == kTexts) return DrawWorldTexts(*static_cast<WorldTexts*>(item.component));
    if (item.kind == kSkeleton) {
        auto* skeleton = static_cast<SkeletonAnimation*>(item.component);
        const SkeletonAnimation::DrawPlacement& placed = skeleton->GetDrawPlacement();
        const Affine2 m = view * Affine2{1, 0, 0, 1, placed.offset.x, placed.offset.y} *
                          CharacterTransform(t) * Affine2::Scale(placed.mirrored ? -1.0f : 1.0f, 1);
        const float flash = skeleton->FlashAmount();
        for (const DrawItem& d : skeleton->Pose().DrawList()) {
            const AttachmentData& a = *d.attachment;
            if (d.color.a <= 0) continue;
            Affine2 part = m * d.transform;
            float w = a.width, h = a.height;
            // Each part, then its white over it: a flash shows the figure's own outline.
            const Color white{1, 1, 1, d.color.a * flash};
            switch (a.type) {
                case AttachmentType::Sprite: {
                    SpriteCache::Part& p = m_sprites.Find(a.sprite);
                    if (w <= 0) w = p.naturalSize.x / 100.0f;
                    if (h <= 0) h = p.naturalSize.y / 100.0f;
                    DrawSprite(p, w * rs.x, h * rs.y, part, -w * 0.5f, -h * 0.5f, w * 0.5f, h * 0.5f, d.color,
                               /*bothFacings=*/true);
                    if (flash > 0)
                        DrawSprite(p, w * rs.x, h * rs.y, part, -w * 0.5f, -h * 0.5f, w * 0.5f, h * 0.5f,
                                   white,
                                   /*bothFacings=*/false, /*silhouette=*/true);
                    break;
                }
                case AttachmentType::Rect:
                    FillQuad(part, -w * 0.5f, -h * 0.5f, w * 0.5f, h * 0.5f, d.color);
                    if (flash > 0) FillQuad(part, -w * 0.5f, -h * 0.5f, w * 0.5f, h * 0.5f, white);
                    break;
                case AttachmentType::Ellipse:
                case AttachmentType::Circle:
                    FillEllipse(part, 0, 0, w * 0.5f, h * 0.5f, d.color);
                    if (flash > 0) FillEllipse(part, 0, 0, w * 0.5f, h * 0.5f, white);
                    break;
            }
        }
        return;
    }

    const Affine2 m = view * ProjectedTransform(t);
    auto* g = static_cast<WorldGraphic*>(item.component);
    Vector2 size = g->Size();
    Vector2 pivot = g->Pivot();
    if (item.kind == kSprite) {
        SpriteCache::Part& p = m_sprites.Find(static_cast<SpriteRenderer*>(g)->Sprite());
        if (size.x <= 0) size.x = p.naturalSize.x / 100.0f;
        if (size.y <= 0) size.y = p.naturalSize.y / 100.0f;
        DrawSprite(p, size.x * rs.x, size.y * rs.y, m, -pivot.x * size.x, -pivot.y * size.y,
                   (1 - pivot.x) * size.x, (1 - pivot.y) * size.y, g->GetColor());
        return;
    }
    if (size.x <= 0) size.x = 1;
    if (size.y <= 0) size.y = 1;
    float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y;
    if (static_cast<ShapeRenderer*>(g)->Kind() == ShapeKind::Rect)
        FillQuad(m, x0, y0, x0 + size.x, y0 + size.y, g->GetColor());
    else
        FillEllipse(m, x0 + size.x * 0.5f, y0 + size.y * 0.5f, size.x * 0.5f, size.y * 0.5f, g->GetColor());
}

void Renderer::DrawWorldTexts(const WorldTexts& texts) {
    const float k = m_letterbox.Scale();
    const Rect vp = m_letterbox.Viewport();
    for (int i = 0; i < WorldTexts::kCapacity; ++i) {
        const WorldTexts::Entry& e = texts.Entries()[static_cast<size_t>(i)];
        if (!e.Live()) continue;
        const Vector3 p = e.Position();
        const float cx = (m_view.originX + p.x * m_view.pixelsPerUnit - vp.x) / k;
        const float cy = (m_view.originY - p.y * m_view.pixelsPerUnit - vp.y) / k;
        constexpr float kBoxW = 320, kBoxH = 80;
        const Rect box{cx - kBoxW * 0.5f, cy - kBoxH * 0.5f, kBoxW, kBoxH};
        Color c = e.color;
        c.a *= e.Alpha();
        // A dark copy a few pixels down and right first, so the text reads on a light wall too.
        const Rect shadow{box.x + 3, box.y + 3, kBoxW, kBoxH};
        DrawCanvasText(m_popupShadows[i], e.Text(), WorldTexts::kCanvasSize, TextAlign::Centre,
                       TextVAlign::Middle, shadow, {1, 1}, {0, 0, 0, c.a * 0.8f});
        DrawCanvasText(m_popups[i], e.Text(), WorldTexts::kCanvasSize, TextAlign::Centre, TextVAlign::Middle,
                       box, {1, 1}, c);
    }
}

// Local rect (x0, y0)-(x1, y1) with y UP: the texture's top row lies at y1.
void Renderer::DrawSprite(SpriteCache::Part& part, float rasterW, float rasterH, const Affine2& m, float x0,
                          float y0, float x1, float y1, Color color, bool bothFacings, bool silhouette) {
    Vector2 tl = m.Apply({x0, y1}), tr = m.Apply({x1, y1}), bl = m.Apply({x0, y0}), br = m.Apply({x1, y0});
    // Turned by a multiple of half a turn, give or take what sine and cosine leave over (a sign
    // flipped over, an arrow pointing down): upright as far as any pixel can tell.
    const float slant = std::fabs(m.b) + std::fabs(m.c), straight = std::fabs(m.a) + std::fabs(m.d);
    if (m.a != 0 && m.d != 0 && slant <= straight * 1e-5f) {
        // Upright, perhaps mirrored (a character facing right, a door swung past its hinge): a plain
        // copy of a raster mirrored once in the cache. Geometry would cost a temporary copy of the
        // quad's pixels in the software renderer, every draw.
        const SDL_Color c = ToSdl(color);
        // A flash fades from its first frame: its silhouette is always drawn alpha-modulated.
        const int tint = silhouette ? kFlashUpright : SpriteCache::TintClassOf(c.r, c.g, c.b, c.a);
        const SDL_FRect dst{std::min(tl.x, br.x), std::min(tl.y, br.y), std::fabs(br.x - tl.x),
                            std::fabs(br.y - tl.y)};
        if (m_sprites.Tiled(part, dst.w, dst.h)) {
            if (silhouette) return;
            return DrawTiles(part, dst, m.a<0, m.d> 0, tint, c);
        }
        SDL_Texture* texture = m_sprites.Texture(part, rasterW, rasterH, m.a<0, m.d> 0, tint);
        if (!texture) return;
        // A character turns round sooner or later: his other side is rasterized with this one, not
        // in the middle of play.
        if (bothFacings) {
            m_sprites.Texture(part, rasterW, rasterH, !(m.a < 0), m.d > 0, tint);
            FlashAhead(part, rasterW, rasterH, m.d > 0);
        }
        ++m_stats.drawCalls;
        CopyTinted(texture, dst, color);
        return;
    }
    SDL_Texture* texture =
        m_sprites.Texture(part, rasterW, rasterH, false, false, silhouette ? SpriteCache::kSilhouette : 0);
    if (!texture) return;
    if (bothFacings) {
        // Turned now, upright and facing either way later.
        m_sprites.Texture(part, rasterW, rasterH, true, false);
        FlashAhead(part, rasterW, rasterH, false);
    }
    ++m_stats.drawCalls;
    SDL_Color c = ToSdl(color);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_Vertex v[4] = {{{tl.x, tl.y}, c, {0, 0}},
                       {{tr.x, tr.y}, c, {1, 0}},
                       {{br.x, br.y}, c, {1, 1}},
                       {{bl.x, bl.y}, c, {0, 1}}};
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    UseFilter(texture, true);
    m_record.Geometry(texture, v, 4, kIndices, 6, SDL_BLENDMODE_BLEND);
}

void Renderer::FlashAhead(SpriteCache::Part& part, float rasterW, float rasterH, bool flipY) {
    m_sprites.Texture(part, rasterW, rasterH, false, flipY, kFlashUpright);
    m_sprites.Texture(part, rasterW, rasterH, true, flipY, kFlashUpright);
    m_sprites.Texture(part, rasterW, rasterH, false, false, SpriteCache::kSilhouette);
}

void Renderer::DrawTiles(SpriteCache::Part& part, const SDL_FRect& dst, bool flipX, bool flipY, int tint,
                         SDL_Color c) {
    // Whole pixels, so every tile is a plain copy: nothing stretched, nothing to clip on the heap.
    const int x0 = static_cast<int>(std::lround(dst.x)), y0 = static_cast<int>(std::lround(dst.y));
    const int w = static_cast<int>(std::lround(dst.w)), h = static_cast<int>(std::lround(dst.h));
    SDL_Rect clip;
    SDL_RenderGetClipRect(m_target, &clip);
    if (clip.w <= 0 || clip.h <= 0) {
        clip.x = clip.y = 0;
        SDL_GetRendererOutputSize(m_target, &clip.w, &clip.h);
    }
    constexpr int kSide = SpriteCache::kTileSide;
    const int cols = (w + kSide - 1) / kSide, rows = (h + kSide - 1) / kSide;
    auto first = [](int from, int origin) { return std::max(0, (from - origin) / kSide); };
    auto last = [](int to, int origin, int count) {
        return to <= origin ? -1 : std::min(count - 1, (to - 1 - origin) / kSide);
    };
    const int c0 = first(clip.x, x0), c1 = last(clip.x + clip.w, x0, cols);
    const int r0 = first(clip.y, y0), r1 = last(clip.y + clip.h, y0, rows);
    m_sprites.TilesAt(part, w, h, x0, y0, tint);
    for (int row = r0; row <= r1; ++row)
        for (int col = c0; col <= c1; ++col) {
            SDL_Texture* tile = m_sprites.Tile(part, w, h, col, row, flipX, flipY, tint);
            if (!tile) {
                if (!part.missing) continue;
                // Found broken only now: the placeholder over the whole picture, as for any part.
                SDL_SetTextureColorMod(m_sprites.Placeholder(), 255, 255, 255);
                SDL_SetTextureAlphaMod(m_sprites.Placeholder(), 255);
                m_record.Copy(m_sprites.Placeholder(), nullptr, dst);
                ++m_stats.drawCalls;
                return;
            }
            const SDL_Rect at{x0 + col * kSide, y0 + row * kSide, std::min(kSide, w - col * kSide),
                              std::min(kSide, h - row * kSide)};
            SDL_SetTextureColorMod(tile, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(tile, c.a);
            const SDL_Rect src{0, 0, at.w, at.h};
            UseFilter(tile, false);
            m_record.Copy(tile, &src,
                          {static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.w),
                           static_cast<float>(at.h)});
            ++m_stats.drawCalls;
        }
}

void Renderer::FillQuad(const Affine2& m, float x0, float y0, float x1, float y1, Color color) {
    if (color.a <= 0) return;
    ++m_stats.drawCalls;
    SDL_Color c = ToSdl(color);
    if (m.b == 0 && m.c == 0) {
        Vector2 p = m.Apply({x0, y0}), q = m.Apply({x1, y1});
        SDL_FRect r{std::min(p.x, q.x), std::min(p.y, q.y), std::fabs(q.x - p.x), std::fabs(q.y - p.y)};
        m_record.Fill(r, c, SDL_BLENDMODE_BLEND);
        return;
    }
    Vector2 a = m.Apply({x0, y1}), b = m.Apply({x1, y1}), d = m.Apply({x1, y0}), e = m.Apply({x0, y0});
    SDL_Vertex v[4] = {
        {{a.x, a.y}, c, {0, 0}}, {{b.x, b.y}, c, {0, 0}}, {{d.x, d.y}, c, {0, 0}}, {{e.x, e.y}, c, {0, 0}}};
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    FillTriangles(v, 4, kIndices, 6, c.a);
}

void Renderer::FillEllipse(const Affine2& m, float cx, float cy, float rx, float ry, Color color) {
    if (color.a <= 0) return;
    if (m.b == 0 && m.c == 0 && m.a != 0 && m.d != 0) {
        // Upright: a tinted copy of a disc raster. Geometry would make the software renderer copy
        // the ellipse's box of pixels to the heap at every draw.
        Vector2 p = m.Apply({cx - rx, cy - ry}), q = m.Apply({cx + rx, cy + ry});
        SDL_FRect dst{std::min(p.x, q.x), std::min(p.y, q.y), std::fabs(q.x - p.x), std::fabs(q.y - p.y)};
        const SDL_Color c = ToSdl(color);
        if (SDL_Texture* disc = m_sprites.Texture(m_sprites.Disc(), dst.w, dst.h, false, false,
                                                  SpriteCache::TintClassOf(c.r, c.g, c.b, c.a))) {
            ++m_stats.drawCalls;
            CopyTinted(disc, dst, color);
            return;
        }
    }
    ++m_stats.drawCalls;
    SDL_Color c = ToSdl(color);
    SDL_Vertex v[kEllipseSegments + 1];
    int idx[kEllipseSegments * 3];
    Vector2 centre = m.Apply({cx, cy});
    v[0] = {{centre.x, centre.y}, c, {0, 0}};
    for (int i = 0; i < kEllipseSegments; ++i) {
        float angle = 2 * kPi * static_cast<float>(i) / kEllipseSegments;
        Vector2 p = m.Apply({cx + rx * std::cos(angle), cy + ry * std::sin(angle)});
        v[i + 1] = {{p.x, p.y}, c, {0, 0}};
        idx[i * 3] = 0;
        idx[i * 3 + 1] = i + 1;
        idx[i * 3 + 2] = (i + 1) % kEllipseSegments + 1;
    }
    FillTriangles(v, kEllipseSegments + 1, idx, kEllipseSegments * 3, c.a);
}

void Renderer::FillTriangles(SDL_Vertex* v, int count, const int* indices, int indexCount, uint8_t alpha) {
    if (alpha == 255) {
        // Opaque: written straight into the target. Blended, the software renderer would fill a
        // temporary surface the triangle's size on the heap and blend that in.
        m_record.Geometry(nullptr, v, count, indices, indexCount, SDL_BLENDMODE_NONE);
        return;
    }
    // See-through: a white texture tinted by the vertices blends in place, on the stack.
    if (m_white) {
        for (int i = 0; i < count; ++i) v[i].tex_coord = {0.5f, 0.5f};
        m_record.Geometry(m_white, v, count, indices, indexCount, SDL_BLENDMODE_BLEND);
        return;
    }
    m_record.Geometry(nullptr, v, count, indices, indexCount, SDL_BLENDMODE_BLEND);
}

void Renderer::DrawRing(float cx, float cy, float outer, Color color) {
    if (color.a <= 0) return;
    const SDL_Color c = ToSdl(color);
    const SDL_FRect dst{cx - outer, cy - outer, 2 * outer, 2 * outer};
    SDL_Texture* ring = m_sprites.Texture(m_sprites.Ring(), dst.w, dst.h, false, false,
                                          SpriteCache::TintClassOf(c.r, c.g, c.b, c.a));
    if (!ring) return;
    ++m_stats.drawCalls;
    CopyTinted(ring, dst, color);
}

bool Renderer::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
    Draw();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_target, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (!shot) return error = SDL_GetError(), false;
    bool ok =
        SDL_RenderReadPixels(m_target, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch) == 0 &&
        IMG_SavePNG(shot, file.string().c_str()) == 0;
    if (!ok) error = "cannot write " + file.string() + ": " + SDL_GetError();
    SDL_FreeSurface(shot);
    return ok;
}

}  // namespace engine
