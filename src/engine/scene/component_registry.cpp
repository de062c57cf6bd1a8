/*
 * Maps class names to functions that add such a component to an object. Register, in the header,
 * derives the name and passes it with a factory to Add, and AddTo later looks it up and calls the
 * factory. Names match exactly, including case, and lookups scan the list in order of
 * registration.
 */
#include "engine/scene/component_registry.h"

#include "engine/anim/keyframe_animator.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/pool.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/text_field.h"

namespace engine {

// The null return is the only sign of an unknown name; the object is then left as it was.
Component* ComponentRegistry::AddTo(GameObject& object, std::string_view type) const {
    for (const Entry& e : m_entries)
        if (e.name == type) return &e.make(object);
    return nullptr;
}

bool ComponentRegistry::Knows(std::string_view type) const {
    for (const Entry& e : m_entries)
        if (e.name == type) return true;
    return false;
}

std::string ComponentRegistry::Names() const {
    std::string out;
    for (const Entry& e : m_entries) out += (out.empty() ? "" : ", ") + e.name;
    return out;
}

void ComponentRegistry::Add(std::string name, Factory make) {
    // A name that is already present gets the new factory and keeps its place, so names stay
    // unique and a later registration wins.
    for (Entry& e : m_entries)
        if (e.name == name) return void(e.make = make);
    m_entries.push_back({std::move(name), make});
}

// Calling this again adds no entries, but it puts back the engine's factory for a name registered
// over since.
void RegisterEngineComponents(ComponentRegistry& r) {
    r.Register<BoxCollider2D>();
    r.Register<Rigidbody2D>();
    r.Register<SpriteRenderer>();
    r.Register<ShapeRenderer>();
    r.Register<Camera>();
    r.Register<SkeletonAnimation>();
    r.Register<KeyframeAnimator>();
    r.Register<AudioSource>();
    r.Register<RectTransform>();
    r.Register<Image>();
    r.Register<Text>();
    r.Register<Button>();
    r.Register<Joystick>();
    r.Register<Slider>();
    r.Register<TextField>();
    r.Register<Pool>();
}

}  // namespace engine
