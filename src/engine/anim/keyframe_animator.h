#pragma once
/// Small keyframe clips for things that are not skeletons: a warning light that blinks, a prompt
/// that bobs, a button that pulses. A clip holds keys on up to four tracks, linearly interpolated:
///   position  local position (x, y, z); on a UI element (an object with a RectTransform) it is
///             the anchored position (x, y) instead;
///   scale     local scale (x, y, z);
///   rotation  local Euler angles in degrees (x, y, z), interpolated per angle, so 0 → 360 spins a
///             whole turn;
///   color     the colour of an Image on the same object, else of a Text, else of a world sprite
///             or shape on it; either way the
///             animator keeps it too (CurrentColor) for a renderer drawing something else.
/// A track with no keys leaves its property alone. Before the first key a track holds the first
/// key's value, after the last it holds the last.
///
/// JSON form (errors name the field, e.g. "blink.json: tracks.color[1].t: keys must be in time order"):
///   {"duration": 0.6, "loop": true,
///    "tracks": {"position": [{"t": 0, "x": 0, "y": 0}, {"t": 0.3, "y": 12}],
///               "scale":    [{"t": 0, "s": 1}, {"t": 0.3, "x": 1.2, "y": 1.2}],
///               "rotation": [{"t": 0, "z": 0}, {"t": 0.6, "z": 360}],
///               "color":    [{"t": 0, "color": "#ff0000ff"}, {"t": 0.3, "color": "#ff000000"}]}}
/// Missing components are 0 (position, rotation) or 1 (scale; "s" sets all three at once). Key
/// times lie in 0..duration, in order; a looping clip needs a duration above 0.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/scene/component.h"

namespace engine {

class Image;
class RectTransform;
class Text;

struct Vector3Keyframe {
    float t = 0;
    Vector3 value;
};
struct ColorKeyframe {
    float t = 0;
    Color color;
};

/// Immutable once built; animators share it through std::shared_ptr<const KeyframeClip>.
struct KeyframeClip {
    float duration = 0;
    bool loop = false;
    std::vector<Vector3Keyframe> position;
    std::vector<Vector3Keyframe> scale;
    std::vector<Vector3Keyframe> rotation;
    std::vector<ColorKeyframe> color;

    /// The track's value at `t` (clamped to its keys). The track must not be empty.
    static Vector3 Sample(const std::vector<Vector3Keyframe>& track, float t);
    static Color Sample(const std::vector<ColorKeyframe>& track, float t);
};

struct KeyframeClipResult {
    std::shared_ptr<const KeyframeClip> clip;  ///< Null on error.
    std::string error;                         ///< "source: field: what is wrong".
};
KeyframeClipResult ParseKeyframeClip(std::string_view json, std::string_view sourceName);
KeyframeClipResult LoadKeyframeClip(const std::filesystem::path& path);

/// Plays one clip on its object. Data names the clip by file under the data directory ("clip":
/// "anim/blink.json") and may set "playOnEnable". It is off until Play() (or, with playOnEnable, until the
/// component or its object is switched on), advances by the frame's scaled time in the animation phase (so a
/// paused game holds it), and writes its values after every advance.
class KeyframeAnimator : public Component {
public:
    KeyframeAnimator() = default;
    /// With `playOnEnable`, every OnEnable (the object shown, or SetEnabled(true)) plays from 0.
    explicit KeyframeAnimator(std::shared_ptr<const KeyframeClip> clip, bool playOnEnable = false)
        : m_clip(std::move(clip)), m_playOnEnable(playOnEnable) {}

    const std::shared_ptr<const KeyframeClip>& Clip() const { return m_clip; }
    /// Stops playing; the new clip starts with the next Play().
    void SetClip(std::shared_ptr<const KeyframeClip> clip);

    /// Plays from time 0 (switching the component on if it was off) and writes the values at 0 at
    /// once; from then on each animation phase moves it on. Nothing happens without a clip.
    void Play();
    /// Halts where it is; the values stay as last written.
    void Stop() { m_playing = false; }
    /// False once a clip that does not loop has reached its end (it holds its last values).
    bool IsPlaying() const { return m_playing; }
    /// Seconds into the clip.
    float ClipTime() const { return m_time; }
    /// Jumps to `t` (clamped to the clip) and writes the values there, playing or not.
    void SetClipTime(float t);
    float Speed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed < 0 ? 0 : speed; }

    /// The colour track's last value; Color{} until the clip has a colour track and has played.
    Color CurrentColor() const { return m_color; }

    void OnEnable() override;
    void AdvanceAnimation(float dt) override;
    void Inspect(Inspector& in) override;

private:
    void Apply();

    std::shared_ptr<const KeyframeClip> m_clip;
    std::string m_clipFile;  // as data names it, under the data directory
    bool m_playOnEnable = false;
    bool m_playing = false;
    float m_time = 0;
    float m_speed = 1;
    Color m_color;
};

}  // namespace engine
