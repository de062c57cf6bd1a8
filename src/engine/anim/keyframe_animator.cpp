/*
 * Turns clip JSON into immutable KeyframeClips and plays them on scene objects. Parsing checks key
 * order and duration before a clip is handed out, and playback relies on both: Segment's binary
 * search needs sorted keys, and looping needs a duration above 0. Play, SetClipTime and
 * AdvanceAnimation set m_time and then call Apply, which samples the non-empty tracks and writes
 * the results to the object. Those three check for a null clip first, because Apply dereferences
 * m_clip unchecked.
 */
#include "engine/anim/keyframe_animator.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "engine/data/data_directory.h"
#include "engine/data/data_file.h"
#include "engine/data/published.h"
#include "engine/render/world_graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

// --- Sampling -----------------------------------------------------------------------------------------

namespace {
// Finds the key at or before t and how far t lies towards the next one. Keys at 0 and 0.3 with t =
// 0.1 give the first key and a fraction of about 0.33. Outside the keys the fraction stays 0,
// which tells Sample to use that key alone: after the last key there is no a + 1 to read.
template <typename Key>
const Key* Segment(const std::vector<Key>& track, float t, float& fraction) {
    // First key later than t; the segment runs from the key before it.
    auto next =
        std::upper_bound(track.begin(), track.end(), t, [](float v, const Key& k) { return v < k.t; });
    fraction = 0;
    if (next == track.begin()) return &track.front();
    if (next == track.end()) return &track.back();
    // Of several keys sharing a time this is the last, since next lies strictly after t.
    const Key& a = *(next - 1);
    float span = next->t - a.t;
    fraction = span > 0 ? (t - a.t) / span : 1;
    return &a;
}
}  // namespace

Vector3 KeyframeClip::Sample(const std::vector<Vector3Keyframe>& track, float t) {
    float f;
    const Vector3Keyframe* a = Segment(track, t, f);
    if (f == 0) return a->value;
    return Vector3::Lerp(a->value, (a + 1)->value, f);
}

Color KeyframeClip::Sample(const std::vector<ColorKeyframe>& track, float t) {
    float f;
    const ColorKeyframe* a = Segment(track, t, f);
    if (f == 0) return a->color;
    return Color::Lerp(a->color, (a + 1)->color, f);
}

// --- Reading clips --------------------------------------------------------------------------------------

namespace {

using Json = nlohmann::json;

class ClipReader : public DataReader {
public:
    using DataReader::DataReader;

    bool Read(const Json& root, KeyframeClip& out) {
        if (!Keys(root, "", {"name", "duration", "loop", "tracks"})) return false;
        const bool hasDuration = Get(root, "", "duration", false) != nullptr;
        out.duration = Number(root, "", "duration", 0.0f);
        if (Ok() && out.duration < 0) return Fail("duration", "must not be negative");
        out.loop = Bool(root, "", "loop", false);
        const Json* tracks = Get(root, "", "tracks");
        if (!tracks || !Keys(*tracks, "tracks", {"position", "scale", "rotation", "color"})) return false;
        // In the order the keys come out of the parser, so the first fault is the first one listed.
        Colors(*tracks, out.color);
        Vectors(*tracks, "position", 0, false, out.position);
        Vectors(*tracks, "rotation", 0, false, out.rotation);
        Vectors(*tracks, "scale", 1, true, out.scale);
        if (!Ok()) return false;
        float last = 0;
        for (const auto* track : {&out.position, &out.scale, &out.rotation})
            if (!track->empty()) last = std::max(last, track->back().t);
        if (!out.color.empty()) last = std::max(last, out.color.back().t);
        // Without a duration the clip ends at its latest key: tracks ending at 0.3 and 0.6 give
        // 0.6. So the next check can only fail for a duration given in the file.
        if (!hasDuration) out.duration = last;
        if (last > out.duration) return Fail("duration", "is shorter than the last key");
        // AdvanceAnimation takes the remainder by this duration, and fmod by 0 yields NaN.
        if (out.loop && out.duration <= 0) return Fail("duration", "a looping clip needs a duration above 0");
        return true;
    }

private:
    // Key i of a track: an object of known fields whose time is not before the previous key's.
    bool Key(const Json& key, const std::string& at, std::initializer_list<std::string_view> fields,
             float previous, size_t index, float& t) {
        if (!Keys(key, at, fields)) return false;
        t = Number(key, at, "t");
        if (!Ok()) return false;
        if (t < 0) return Fail(Join(at, "t"), "must not be negative");
        // Equal times pass: two keys at 0.3 make the value jump there instead of blending.
        if (index > 0 && t < previous) return Fail(Join(at, "t"), "keys must be in time order");
        return true;
    }
    void Vectors(const Json& tracks, std::string_view name, float fill, bool uniform,
                 std::vector<Vector3Keyframe>& out) {
        const Json* keys = List(tracks, "tracks", name, false);
        const std::string path = Join("tracks", name);
        for (size_t i = 0; keys && Ok() && i < keys->size(); ++i) {
            const Json& key = (*keys)[i];
            const std::string at = Item(path, i);
            Vector3Keyframe k;
            const float previous = out.empty() ? 0 : out.back().t;
            const bool read = uniform ? Key(key, at, {"t", "x", "y", "z", "s"}, previous, i, k.t)
                                      : Key(key, at, {"t", "x", "y", "z"}, previous, i, k.t);
            if (!read) return;
            // "s" stands in for whichever of x, y and z are missing: s 2 with x 3 gives (3, 2, 2).
            // A missing component takes the fill, not the previous key's value.
            const float s = uniform ? Number(key, at, "s", fill) : fill;
            k.value = {Number(key, at, "x", s), Number(key, at, "y", s), Number(key, at, "z", s)};
            out.push_back(k);
        }
    }
    void Colors(const Json& tracks, std::vector<ColorKeyframe>& out) {
        const Json* keys = List(tracks, "tracks", "color", false);
        for (size_t i = 0; keys && Ok() && i < keys->size(); ++i) {
            const Json& key = (*keys)[i];
            const std::string at = Item("tracks.color", i);
            ColorKeyframe k;
            if (!Key(key, at, {"t", "color"}, out.empty() ? 0 : out.back().t, i, k.t)) return;
            const Json* c = Get(key, at, "color");
            if (c && ColorIn(*c, Join(at, "color"), k.color)) out.push_back(k);
        }
    }
};

}  // namespace

// The clip is stored in the result only after a complete read, so a fault or an exception leaves
// it null with the error set.
KeyframeClipResult ParseKeyframeClip(std::string_view json, std::string_view sourceName) {
    KeyframeClipResult result;
    Json root;
    if (!ParseJson(json, sourceName, root, result.error)) return result;
    try {
        auto clip = std::make_shared<KeyframeClip>();
        ClipReader reader(sourceName);
        if (!reader.Read(root, *clip)) {
            result.error = reader.Error();
            return result;
        }
        result.clip = std::move(clip);
    } catch (const std::exception& e) {
        result.error = std::string(sourceName) + ": " + e.what();
    }
    return result;
}

KeyframeClipResult LoadKeyframeClip(const std::filesystem::path& path) {
    std::string text, error;
    if (!ReadTextFile(path, text, error)) return {nullptr, error};
    return ParseKeyframeClip(text, path.generic_string());
}

// --- The animator ---------------------------------------------------------------------------------------

void KeyframeAnimator::SetClip(std::shared_ptr<const KeyframeClip> clip) {
    m_clip = std::move(clip);
    // Nothing is written to the object here; it keeps the old clip's last values until the next
    // Play or SetClipTime.
    m_playing = false;
    m_time = 0;
}

void KeyframeAnimator::Play() {
    if (!m_clip) return;
    if (!Enabled()) SetEnabled(true);  // with playOnEnable this plays once more from inside; harmless
    m_playing = true;
    m_time = 0;
    Apply();
}

void KeyframeAnimator::SetClipTime(float t) {
    if (!m_clip) return;
    // Whether it is playing stays unchanged. At the full duration a looping clip shows its end,
    // and the next advance wraps it.
    m_time = std::clamp(t, 0.0f, m_clip->duration);
    Apply();
}

void KeyframeAnimator::OnEnable() {
    if (m_playOnEnable) Play();
}

void KeyframeAnimator::AdvanceAnimation(float dt) {
    if (!m_playing || !m_clip) return;
    float step = dt * m_speed;
    if (step <= 0) return;  // paused: hold, and leave the values to whoever else writes them
    m_time += step;
    if (m_clip->loop) {
        // The remainder keeps the overshoot, so the loop does not drift: 0.5 plus a step of 0.2 in
        // a 0.6 clip gives 0.1. A step longer than the clip works too.
        m_time = std::fmod(m_time, m_clip->duration);
    } else if (m_time >= m_clip->duration) {
        // Pinned to the end so that the Apply below still writes the final values once as playback
        // stops.
        m_time = m_clip->duration;
        m_playing = false;
    }
    Apply();
}

void KeyframeAnimator::Apply() {
    const KeyframeClip& clip = *m_clip;
    Transform& t = transform();
    if (!clip.position.empty()) {
        Vector3 p = KeyframeClip::Sample(clip.position, m_time);
        if (auto* rect = GetComponent<RectTransform>())
            rect->SetAnchoredPosition({p.x, p.y});
        else
            t.SetLocalPosition(p);
    }
    if (!clip.scale.empty()) t.SetLocalScale(KeyframeClip::Sample(clip.scale, m_time));
    if (!clip.rotation.empty()) t.SetLocalEulerAngles(KeyframeClip::Sample(clip.rotation, m_time));
    if (!clip.color.empty()) {
        // Kept even when none of the three graphics is found; only the first one found is
        // coloured.
        m_color = KeyframeClip::Sample(clip.color, m_time);
        if (auto* image = GetComponent<Image>())
            image->SetColor(m_color);
        else if (auto* text = GetComponent<Text>())
            text->SetColor(m_color);
        else if (auto* graphic = GetComponent<WorldGraphic>())
            graphic->SetColor(m_color);
    }
}

void KeyframeAnimator::Inspect(Inspector& in) {
    // The setter returns the error text, or an empty string on success. A failed load returns
    // before anything is assigned, so the old clip and file name stay; a successful one also stops
    // playback and rewinds through SetClip.
    in.Property("clip", m_clipFile, [this](const std::string& file) -> std::string {
        KeyframeClipResult loaded = LoadKeyframeClip(DataDirectory() / file);
        if (!loaded.clip) return loaded.error;
        m_clipFile = file;
        SetClip(std::move(loaded.clip));
        return {};
    });
    in.Field("playOnEnable", m_playOnEnable);
    in.Field("playing", m_playing);
    in.Field("time", m_time);
    in.Field("speed", m_speed);
}

}  // namespace engine
