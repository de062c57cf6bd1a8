#include "engine/anim/keyframe_animator.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "engine/color_hex.h"
#include "engine/data_file.h"
#include "engine/published.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

// --- Sampling -----------------------------------------------------------------------------------------

namespace {
template <typename Key>
const Key* Segment(const std::vector<Key>& track, float t, float& fraction) {
    // First key later than t; the segment runs from the key before it.
    auto next =
        std::upper_bound(track.begin(), track.end(), t, [](float v, const Key& k) { return v < k.t; });
    fraction = 0;
    if (next == track.begin()) return &track.front();
    if (next == track.end()) return &track.back();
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
        if (!root.is_object()) return Fail("", "expected an object");
        if (!Known(root, "", {"name", "duration", "loop", "tracks"})) return false;
        bool hasDuration = root.contains("duration");
        if (hasDuration) {
            if (!Number(root, "duration", "", out.duration)) return false;
            if (out.duration < 0) return Fail("duration", "must not be negative");
        }
        if (root.contains("loop")) {
            if (!root["loop"].is_boolean()) return Fail("loop", "expected true or false");
            out.loop = root["loop"].get<bool>();
        }
        if (!root.contains("tracks")) return Fail("tracks", "missing");
        const Json& tracks = root["tracks"];
        if (!tracks.is_object()) return Fail("tracks", "expected an object");
        for (const auto& [name, keys] : tracks.items()) {
            std::string path = "tracks." + name;
            bool ok = name == "position"   ? Vectors(keys, path, 0, false, out.position)
                      : name == "scale"    ? Vectors(keys, path, 1, true, out.scale)
                      : name == "rotation" ? Vectors(keys, path, 0, false, out.rotation)
                      : name == "color"    ? Colors(keys, path, out.color)
                                           : Fail(path, "unknown track (position, scale, rotation, color)");
            if (!ok) return false;
        }
        float last = 0;
        for (const auto* track : {&out.position, &out.scale, &out.rotation})
            if (!track->empty()) last = std::max(last, track->back().t);
        if (!out.color.empty()) last = std::max(last, out.color.back().t);
        if (!hasDuration) out.duration = last;
        if (last > out.duration) return Fail("duration", "is shorter than the last key");
        if (out.loop && out.duration <= 0) return Fail("duration", "a looping clip needs a duration above 0");
        return true;
    }

private:
    bool Number(const Json& object, std::string_view field, const std::string& path, float& out) {
        const Json& v = object[std::string(field)];
        if (!v.is_number()) return Fail(Join(path, field), "expected a number");
        out = v.get<float>();
        if (!std::isfinite(out)) return Fail(Join(path, field), "expected a finite number");
        return true;
    }
    bool KeyTime(const Json& key, const std::string& path, float previous, size_t index, float& t) {
        if (!key.contains("t")) return Fail(Join(path, "t"), "missing");
        if (!Number(key, "t", path, t)) return false;
        if (t < 0) return Fail(Join(path, "t"), "must not be negative");
        if (index > 0 && t < previous) return Fail(Join(path, "t"), "keys must be in time order");
        return true;
    }
    bool Vectors(const Json& keys, const std::string& path, float fill, bool uniform,
                 std::vector<Vector3Keyframe>& out) {
        if (!keys.is_array()) return Fail(path, "expected an array of keys");
        for (size_t i = 0; i < keys.size(); ++i) {
            const Json& key = keys[i];
            std::string at = path + "[" + std::to_string(i) + "]";
            if (!key.is_object()) return Fail(at, "expected an object");
            bool known =
                uniform ? Known(key, at, {"t", "x", "y", "z", "s"}) : Known(key, at, {"t", "x", "y", "z"});
            if (!known) return false;
            Vector3Keyframe k;
            if (!KeyTime(key, at, out.empty() ? 0 : out.back().t, i, k.t)) return false;
            float s = fill;
            if (uniform && key.contains("s") && !Number(key, "s", at, s)) return false;
            k.value = {s, s, s};
            if (key.contains("x") && !Number(key, "x", at, k.value.x)) return false;
            if (key.contains("y") && !Number(key, "y", at, k.value.y)) return false;
            if (key.contains("z") && !Number(key, "z", at, k.value.z)) return false;
            out.push_back(k);
        }
        return true;
    }
    bool Colors(const Json& keys, const std::string& path, std::vector<ColorKeyframe>& out) {
        if (!keys.is_array()) return Fail(path, "expected an array of keys");
        for (size_t i = 0; i < keys.size(); ++i) {
            const Json& key = keys[i];
            std::string at = path + "[" + std::to_string(i) + "]";
            if (!key.is_object()) return Fail(at, "expected an object");
            if (!Known(key, at, {"t", "color"})) return false;
            ColorKeyframe k;
            if (!KeyTime(key, at, out.empty() ? 0 : out.back().t, i, k.t)) return false;
            if (!key.contains("color")) return Fail(at + ".color", "missing");
            const Json& c = key["color"];
            if (!c.is_string() || !ParseColorHex(c.get<std::string>(), k.color))
                return Fail(at + ".color", "expected \"#rrggbb\" or \"#rrggbbaa\"");
            out.push_back(k);
        }
        return true;
    }
};

}  // namespace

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
        m_time = std::fmod(m_time, m_clip->duration);
    } else if (m_time >= m_clip->duration) {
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
        m_color = KeyframeClip::Sample(clip.color, m_time);
        if (auto* image = GetComponent<Image>())
            image->SetColor(m_color);
        else if (auto* text = GetComponent<Text>())
            text->SetColor(m_color);
    }
}

void KeyframeAnimator::Inspect(Inspector& in) {
    in.Field("playing", m_playing);
    in.Field("time", m_time);
    in.Field("speed", m_speed);
}

}  // namespace engine
