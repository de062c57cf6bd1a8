#include "engine/render/frame_recorder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace engine {

namespace {

// A draw's pixels may reach a little past its rectangle as SDL cuts it to whole pixels.
constexpr double kMargin = 2;
// Rectangles this close are drawn as one: each is a pass over the whole record.
constexpr int kNear = 16;
// How far ahead an item missing from one frame is looked for in the other.
constexpr int kLookAhead = 48;

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdull;
}

uint64_t HashWords(uint64_t h, const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (; bytes >= 4; bytes -= 4, p += 4) {
        uint32_t w;
        std::memcpy(&w, p, 4);
        h = Mix(h, w);
    }
    for (; bytes > 0; --bytes, ++p) h = Mix(h, *p);
    return h;
}

bool Overlap(int a0, int a1, int b0, int b1) {
    return a0 < b1 && b0 < a1;
}

}  // namespace

FrameRecorder::FrameRecorder(SDL_Renderer* target, Redraw redraw) : m_target(target) {
    SDL_RendererInfo info{};
    const bool software =
        SDL_GetRendererInfo(target, &info) == 0 && std::string_view(info.name) == "software";
#ifdef __EMSCRIPTEN__
    const bool window = false;
#else
    const bool window = SDL_RenderGetWindow(target) != nullptr;
#endif
    // Only SDL's software renderer is known to keep a target's pixels and to cut what it draws to
    // whole pixels, which the comparison relies on.
    m_partial = software && (redraw == Redraw::Changed || (redraw == Redraw::Auto && window));
    if (!m_partial) return;
    m_items.reserve(kItems);
    m_last.reserve(kItems);
    m_vertices.reserve(kVertices);
    m_indices.reserve(kIndices);
    // SDL remakes a window's surface after these, its pixels gone.
    if (redraw == Redraw::Auto) SDL_AddEventWatch(&FrameRecorder::OnEvent, this);
}

FrameRecorder::~FrameRecorder() {
    if (m_partial) SDL_DelEventWatch(&FrameRecorder::OnEvent, this);
}

int FrameRecorder::OnEvent(void* self, SDL_Event* event) {
    bool lost = event->type == SDL_RENDER_TARGETS_RESET || event->type == SDL_RENDER_DEVICE_RESET;
    if (event->type == SDL_WINDOWEVENT) switch (event->window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                lost = true;
                break;
            default:
                break;
        }
    if (lost) static_cast<FrameRecorder*>(self)->m_surfaceLost = true;
    return 0;
}

void FrameRecorder::Begin(int w, int h, bool sceneLoaded) {
    m_stats = {};
    m_items.clear();
    m_vertices.clear();
    m_indices.clear();
    m_played = 0;
    m_filterCount = 0;
    m_clip = {0, 0, w, h};
    m_recording = m_partial;
    const bool lost = m_surfaceLost.exchange(false);
    const bool whole = !m_valid || m_changed || lost || sceneLoaded || w != m_w || h != m_h;
    m_w = w;
    m_h = h;
    m_changed = false;
    m_deferred = m_partial && !whole;
}

void FrameRecorder::TexturesChanging() {
    // Also the next frame: its record would find this one's items the same by texture, whichever
    // pixels they were drawn with.
    m_changed = true;
    GoWhole();
}

void FrameRecorder::GoWhole() {
    if (!m_deferred) return;
    m_deferred = false;
    PlayRange(m_played, static_cast<int>(m_items.size()));
    RestoreFilters();
}

FrameRecorder::Box FrameRecorder::Clipped(Box b) const {
    return {std::max(b.x0, m_clip.x0), std::max(b.y0, m_clip.y0), std::min(b.x1, m_clip.x1),
            std::min(b.y1, m_clip.y1)};
}

FrameRecorder::Box FrameRecorder::BoundsOf(const SDL_FRect& r) const {
    const double x0 = std::min<double>(r.x, double{r.x} + r.w), x1 = std::max<double>(r.x, double{r.x} + r.w);
    const double y0 = std::min<double>(r.y, double{r.y} + r.h), y1 = std::max<double>(r.y, double{r.y} + r.h);
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return m_clip;
    auto at = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
    return Clipped({at(std::floor(x0) - kMargin), at(std::floor(y0) - kMargin), at(std::ceil(x1) + kMargin),
                    at(std::ceil(y1) + kMargin)});
}

void FrameRecorder::TakeTexture(Key& key, SDL_Texture* texture) {
    key.texture = texture;
    if (!texture) return;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    SDL_GetTextureBlendMode(texture, &blend);
    SDL_GetTextureScaleMode(texture, &scale);
    SDL_GetTextureColorMod(texture, &key.mod[0], &key.mod[1], &key.mod[2]);
    SDL_GetTextureAlphaMod(texture, &key.mod[3]);
    key.blend = static_cast<uint32_t>(blend);
    key.scale = static_cast<uint8_t>(scale);
}

void FrameRecorder::TakeRect(Item& item, const SDL_FRect& r) {
    item.rect = r;
    Key& key = item.key;
    // SDL's software renderer draws a rectangle at its parts cut to whole pixels: a view easing in
    // by a thousandth of a pixel a frame changes nothing on screen.
    auto cut = [](float v) {
        return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1e9f, 1e9f)) : INT32_MIN;
    };
    key.dst[0] = cut(r.x), key.dst[1] = cut(r.y), key.dst[2] = cut(r.w), key.dst[3] = cut(r.h);
}

void FrameRecorder::Clip(const SDL_Rect* clip) {
    SDL_RenderSetClipRect(m_target, clip);  // read back by the draws that cut themselves to it
    Item item;
    item.key.kind = kClip;
    m_clip = {0, 0, m_w, m_h};
    if (clip) {
        item.key.src[0] = clip->x, item.key.src[1] = clip->y, item.key.src[2] = clip->w,
        item.key.src[3] = clip->h;
        m_clip = Clipped({clip->x, clip->y, clip->x + clip->w, clip->y + clip->h});
    }
    Add(item);
}

void FrameRecorder::Clear(SDL_Color colour) {
    Item item;
    item.key.kind = kClear;
    item.key.mod[0] = colour.r, item.key.mod[1] = colour.g, item.key.mod[2] = colour.b,
    item.key.mod[3] = colour.a;
    item.bounds = {0, 0, m_w, m_h};  // a clear ignores the clip
    Add(item);
}

void FrameRecorder::Fill(const SDL_FRect& rect, SDL_Color colour, SDL_BlendMode blend) {
    Item item;
    item.key.kind = kFill;
    TakeRect(item, rect);
    item.key.mod[0] = colour.r, item.key.mod[1] = colour.g, item.key.mod[2] = colour.b,
    item.key.mod[3] = colour.a;
    item.key.drawBlend = static_cast<uint32_t>(blend);
    item.bounds = BoundsOf(rect);
    Add(item);
}

void FrameRecorder::Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst) {
    Item item;
    item.key.kind = kCopy;
    TakeTexture(item.key, texture);
    int sw = 0, sh = 0;
    if (src) {
        item.key.src[0] = src->x, item.key.src[1] = src->y, item.key.src[2] = src->w,
        item.key.src[3] = src->h;
        sw = src->w;
        sh = src->h;
    } else {
        SDL_QueryTexture(texture, nullptr, nullptr, &sw, &sh);
    }
    TakeRect(item, dst);
    item.bounds = BoundsOf(dst);
    // Copied at its own size, a texture cut by a clip gives the same pixels; stretched, SDL works
    // the stretch out again from the part left.
    item.wholeOnly = sw != static_cast<int>(dst.w) || sh != static_cast<int>(dst.h);
    Add(item);
}

void FrameRecorder::Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices,
                             int indexCount, SDL_BlendMode blend) {
    if (count <= 0 || !vertices) return;
    Item item;
    item.key.kind = kGeometry;
    TakeTexture(item.key, texture);
    item.key.drawBlend = static_cast<uint32_t>(blend);
    item.key.extent[0] = count;
    item.key.extent[1] = indices ? indexCount : 0;
    uint64_t h = HashWords(0, vertices, sizeof(SDL_Vertex) * static_cast<size_t>(count));
    if (indices) h = HashWords(h, indices, sizeof(int) * static_cast<size_t>(indexCount));
    item.key.shape = h;
    float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, vertices[i].position.x), x1 = std::max(x1, vertices[i].position.x);
        y0 = std::min(y0, vertices[i].position.y), y1 = std::max(y1, vertices[i].position.y);
    }
    item.bounds = BoundsOf({x0, y0, x1 - x0, y1 - y0});
    item.wholeOnly = true;  // SDL's triangles are worked out from the part of their box in the clip
    Add(item, vertices, indices);
}

void FrameRecorder::Stretch(SDL_Texture* texture, const SDL_Rect& src, SDL_Texture* scratch, int w, int h,
                            const SDL_FRect& at, SDL_BlendMode blend, SDL_Color tint) {
    Item item;
    item.key.kind = kStretch;
    item.key.texture = texture;
    item.key.scratch = scratch;
    item.key.src[0] = src.x, item.key.src[1] = src.y, item.key.src[2] = src.w, item.key.src[3] = src.h;
    item.key.extent[0] = w, item.key.extent[1] = h;
    TakeRect(item, at);
    item.key.blend = static_cast<uint32_t>(blend);
    item.key.mod[0] = tint.r, item.key.mod[1] = tint.g, item.key.mod[2] = tint.b, item.key.mod[3] = tint.a;
    item.bounds = BoundsOf(at);  // the scratch is copied at its own size: any clip cuts it cleanly
    Add(item);
}

void FrameRecorder::Add(Item& item, const SDL_Vertex* vertices, const int* indices) {
    if (m_recording) {
        const size_t nv = static_cast<size_t>(item.key.extent[0]),
                     ni = static_cast<size_t>(item.key.extent[1]);
        const bool geometry = item.key.kind == kGeometry;
        if (m_items.size() < m_items.capacity() &&
            (!geometry || (m_vertices.size() + nv <= m_vertices.capacity() &&
                           m_indices.size() + ni <= m_indices.capacity()))) {
            if (geometry) {
                item.firstVertex = static_cast<int>(m_vertices.size());
                item.firstIndex = static_cast<int>(m_indices.size());
                m_vertices.insert(m_vertices.end(), vertices, vertices + nv);
                if (indices) m_indices.insert(m_indices.end(), indices, indices + ni);
            }
            m_items.push_back(item);
        } else {
            // Past the record's room: this frame whole, and the next, having nothing whole to
            // compare with.
            GoWhole();
            m_recording = false;
        }
    }
    if (m_deferred) return;
    Play(item, vertices, indices, nullptr);
    if (m_recording) m_played = static_cast<int>(m_items.size());
}

void FrameRecorder::UseTexture(SDL_Texture* texture, SDL_BlendMode blend, const uint8_t mod[4],
                               SDL_ScaleMode scale) {
    SDL_SetTextureBlendMode(texture, blend);
    SDL_SetTextureColorMod(texture, mod[0], mod[1], mod[2]);
    SDL_SetTextureAlphaMod(texture, mod[3]);
    SDL_ScaleMode now = scale;
    if (SDL_GetTextureScaleMode(texture, &now) != 0 || now == scale) return;
    // The software renderer reads the filter when the queued copies are drawn, not when they are
    // queued.
    SDL_RenderFlush(m_target);
    bool known = false;
    for (int i = 0; i < m_filterCount && !known; ++i) known = m_filters[i].texture == texture;
    if (!known && m_filterCount < static_cast<int>(std::size(m_filters)))
        m_filters[m_filterCount++] = {texture, now};
    SDL_SetTextureScaleMode(texture, scale);
}

void FrameRecorder::RestoreFilters() {
    // The filters as the frame's drawing left them, which the next frame's drawing reads, whatever
    // part of the frame was played.
    if (m_filterCount == 0) return;
    SDL_RenderFlush(m_target);
    for (int i = 0; i < m_filterCount; ++i) SDL_SetTextureScaleMode(m_filters[i].texture, m_filters[i].mode);
    m_filterCount = 0;
}

void FrameRecorder::Play(const Item& item, const SDL_Vertex* vertices, const int* indices, const Box* dirty) {
    const Key& k = item.key;
    switch (k.kind) {
        case kClip: {
            if (dirty) return;
            const SDL_Rect r{k.src[0], k.src[1], k.src[2], k.src[3]};
            const bool none = !k.src[0] && !k.src[1] && !k.src[2] && !k.src[3];
            SDL_RenderSetClipRect(m_target, none ? nullptr : &r);
            return;
        }
        case kClear:
            SDL_SetRenderDrawColor(m_target, k.mod[0], k.mod[1], k.mod[2], k.mod[3]);
            if (!dirty) {
                SDL_RenderClear(m_target);
                return;
            }
            // SDL's clear ignores the clip; a fill keeps to it.
            SDL_SetRenderDrawBlendMode(m_target, SDL_BLENDMODE_NONE);
            SDL_RenderFillRect(m_target, nullptr);
            SDL_SetRenderDrawBlendMode(m_target, SDL_BLENDMODE_BLEND);
            return;
        case kFill: {
            const SDL_FRect& r = item.rect;
            SDL_SetRenderDrawColor(m_target, k.mod[0], k.mod[1], k.mod[2], k.mod[3]);
            SDL_SetRenderDrawBlendMode(m_target, static_cast<SDL_BlendMode>(k.drawBlend));
            SDL_RenderFillRectF(m_target, &r);
            SDL_SetRenderDrawBlendMode(m_target, SDL_BLENDMODE_BLEND);
            return;
        }
        case kCopy: {
            const SDL_Rect src{k.src[0], k.src[1], k.src[2], k.src[3]};
            const bool whole = !k.src[0] && !k.src[1] && !k.src[2] && !k.src[3];
            const SDL_FRect& dst = item.rect;
            UseTexture(k.texture, static_cast<SDL_BlendMode>(k.blend), k.mod,
                       static_cast<SDL_ScaleMode>(k.scale));
            SDL_RenderCopyF(m_target, k.texture, whole ? nullptr : &src, &dst);
            return;
        }
        case kGeometry:
            if (k.texture)
                UseTexture(k.texture, static_cast<SDL_BlendMode>(k.blend), k.mod,
                           static_cast<SDL_ScaleMode>(k.scale));
            SDL_SetRenderDrawBlendMode(m_target, static_cast<SDL_BlendMode>(k.drawBlend));
            SDL_RenderGeometry(m_target, k.texture, vertices, k.extent[0], indices, k.extent[1]);
            SDL_SetRenderDrawBlendMode(m_target, SDL_BLENDMODE_BLEND);
            return;
        case kStretch: {
            static constexpr uint8_t kPlain[4] = {255, 255, 255, 255};
            const SDL_Rect src{k.src[0], k.src[1], k.src[2], k.src[3]};
            const SDL_Rect stretched{0, 0, k.extent[0], k.extent[1]};
            SDL_SetRenderTarget(m_target, k.scratch);
            UseTexture(k.texture, SDL_BLENDMODE_NONE, kPlain, SDL_ScaleModeLinear);
            SDL_RenderCopy(m_target, k.texture, &src, &stretched);
            SDL_SetRenderTarget(m_target, nullptr);  // draws the stretch; the screen's clip comes back
            const auto blend = static_cast<SDL_BlendMode>(k.blend);
            UseTexture(k.texture, blend, k.mod, SDL_ScaleModeLinear);
            UseTexture(k.scratch, blend, k.mod, SDL_ScaleModeNearest);
            const SDL_FRect& at = item.rect;
            SDL_RenderCopyF(m_target, k.scratch, &stretched, &at);
            return;
        }
        default:
            return;
    }
}

void FrameRecorder::PlayRange(int from, int to) {
    for (int i = from; i < to; ++i) {
        const Item& item = m_items[static_cast<size_t>(i)];
        Play(item, m_vertices.data() + item.firstVertex, m_indices.data() + item.firstIndex, nullptr);
    }
    m_played = std::max(m_played, to);
}

void FrameRecorder::AddDirty(Box b) {
    if (b.Empty()) return;
    for (bool merged = true; merged;) {
        merged = false;
        for (int i = 0; i < m_dirtyCount; ++i) {
            const Box& d = m_dirty[i];
            if (!Overlap(d.x0 - kNear, d.x1 + kNear, b.x0, b.x1) ||
                !Overlap(d.y0 - kNear, d.y1 + kNear, b.y0, b.y1))
                continue;
            b = {std::min(b.x0, d.x0), std::min(b.y0, d.y0), std::max(b.x1, d.x1), std::max(b.y1, d.y1)};
            m_dirty[i] = m_dirty[--m_dirtyCount];
            merged = true;
            break;
        }
    }
    if (m_dirtyCount < kMaxRects) {
        m_dirty[m_dirtyCount++] = b;
        return;
    }
    // Full: into the rectangle it grows least, and that one may now reach others.
    int best = 0;
    int64_t least = INT64_MAX;
    for (int i = 0; i < m_dirtyCount; ++i) {
        const Box& d = m_dirty[i];
        const Box u{std::min(b.x0, d.x0), std::min(b.y0, d.y0), std::max(b.x1, d.x1), std::max(b.y1, d.y1)};
        if (u.Area() - d.Area() < least) least = u.Area() - d.Area(), best = i;
    }
    const Box d = m_dirty[best];
    m_dirty[best] = m_dirty[--m_dirtyCount];
    AddDirty({std::min(b.x0, d.x0), std::min(b.y0, d.y0), std::max(b.x1, d.x1), std::max(b.y1, d.y1)});
}

bool FrameRecorder::FindDirty() {
    m_dirtyCount = 0;
    const int no = static_cast<int>(m_last.size()), nn = static_cast<int>(m_items.size());
    const double most = kWholeShare * static_cast<double>(m_w) * static_cast<double>(m_h);
    auto area = [this] {
        int64_t sum = 0;
        for (int d = 0; d < m_dirtyCount; ++d) sum += m_dirty[d].Area();
        return static_cast<double>(sum);
    };
    // What changed the clip or the whole output is not a part of the screen; and once most of the
    // screen is dirty (the view moving), the rest of the comparison is not worth its time.
    auto differs = [&](const Item& item) {
        if (item.key.kind == kClip || item.key.kind == kClear) return false;
        AddDirty(item.bounds);
        return area() <= most;
    };
    // Matched in order, the items both frames draw keep their order over every pixel; what one
    // frame has and the other has not is dirty where it lies (an item slipped in, one gone).
    int i = 0, j = 0;
    while (i < no && j < nn) {
        if (m_last[static_cast<size_t>(i)].key == m_items[static_cast<size_t>(j)].key) {
            ++i, ++j;
            continue;
        }
        int a = -1, b = -1;
        for (int s = i + 1; s < std::min(no, i + 1 + kLookAhead) && a < 0; ++s)
            if (m_last[static_cast<size_t>(s)].key == m_items[static_cast<size_t>(j)].key) a = s;
        for (int s = j + 1; s < std::min(nn, j + 1 + kLookAhead) && b < 0; ++s)
            if (m_items[static_cast<size_t>(s)].key == m_last[static_cast<size_t>(i)].key) b = s;
        if (a >= 0 && (b < 0 || a - i <= b - j)) {
            for (; i < a; ++i)
                if (!differs(m_last[static_cast<size_t>(i)])) return false;
        } else if (b >= 0) {
            for (; j < b; ++j)
                if (!differs(m_items[static_cast<size_t>(j)])) return false;
        } else {
            if (!differs(m_last[static_cast<size_t>(i++)]) || !differs(m_items[static_cast<size_t>(j++)]))
                return false;
        }
    }
    for (; i < no; ++i)
        if (!differs(m_last[static_cast<size_t>(i)])) return false;
    for (; j < nn; ++j)
        if (!differs(m_items[static_cast<size_t>(j)])) return false;
    // A rectangle reaching into a stretched copy or geometry takes in all of it.
    for (int round = 0;; ++round) {
        bool grew = false;
        for (const Item& item : m_items) {
            if (!item.wholeOnly || item.bounds.Empty()) continue;
            const Box& b = item.bounds;
            for (int d = 0; d < m_dirtyCount; ++d) {
                const Box& r = m_dirty[d];
                if (!Overlap(r.x0, r.x1, b.x0, b.x1) || !Overlap(r.y0, r.y1, b.y0, b.y1)) continue;
                if (r.x0 <= b.x0 && r.y0 <= b.y0 && r.x1 >= b.x1 && r.y1 >= b.y1) continue;
                AddDirty(b);
                grew = true;
                break;
            }
        }
        if (!grew) break;
        if (round == 16) return false;
    }
    return area() <= most;
}

void FrameRecorder::End() {
    const int count = static_cast<int>(m_items.size());
    if (m_deferred) {
        m_deferred = false;
        if (FindDirty()) {
            m_stats.whole = false;
            m_stats.rects = m_dirtyCount;
            for (int d = 0; d < m_dirtyCount; ++d) {
                const Box& r = m_dirty[d];
                m_stats.pixels += r.Area();
                const SDL_Rect clip{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
                SDL_RenderSetClipRect(m_target, &clip);
                for (const Item& item : m_items) {
                    const Box& b = item.bounds;
                    if (item.key.kind != kClear &&
                        (b.Empty() || !Overlap(r.x0, r.x1, b.x0, b.x1) || !Overlap(r.y0, r.y1, b.y0, b.y1)))
                        continue;
                    Play(item, m_vertices.data() + item.firstVertex, m_indices.data() + item.firstIndex, &r);
                }
            }
            // The clip as the frame's drawing left it.
            for (int i = count - 1; i >= 0; --i)
                if (m_items[static_cast<size_t>(i)].key.kind == kClip) {
                    Play(m_items[static_cast<size_t>(i)], nullptr, nullptr, nullptr);
                    break;
                }
        } else {
            PlayRange(m_played, count);
        }
        RestoreFilters();
    }
    if (m_stats.whole) m_stats.pixels = int64_t{m_w} * m_h;
    m_valid = m_recording;
    std::swap(m_items, m_last);
}

}  // namespace engine
