#pragma once
/// Base of every behaviour attached to a scene object.
///
/// Lifecycle, as the game code relies on it:
/// - Awake: once, when the object is first active — while the scene is built for objects that start
///   active, inside SetActive(true) for objects that start inactive.
/// - Start: once, lazily, before the first Update or FixedUpdate; never inside the call that
///   activated the object.
/// - Update every frame, FixedUpdate every physics step, while the object is active and the component
///   enabled.
/// - Deactivating or destroying the object stops every sequence of its components.
/// The object owns its components; a component never outlives it.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/time/sequence.h"

namespace engine {

class Collider2D;
class Engine;
class GameTime;
class Inspector;
class Random;
class SettingsStore;
class Template;

class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // The owning object and its transform; lower-case because they stand for parts of the object.
    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const { return m_gameObject->transform(); }

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    /// Awake has run and the object is active and this component enabled.
    bool IsActiveAndEnabled() const { return m_enabled && m_awoken && m_gameObject->ActiveInHierarchy(); }

    /// The class name without namespaces, e.g. "Sc_Elevator"; scripts address components by it.
    std::string TypeName() const;

    /// Publishes fields and operations by name (see Inspector). Overrides call their base first.
    virtual void Inspect(Inspector&) {}
    /// Calls a published operation; false when this component has none by that name.
    bool InvokeOperation(std::string_view name);

    // --- Lifecycle hooks -------------------------------------------------------------------------
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The defaults of Update, FixedUpdate and AdvanceAnimation tell the world, the first time they
    // run, that this class has none, and the world's loops then pass the component by. Overrides
    // never call them.
    virtual void Update();
    virtual void FixedUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    /// A trigger contact began this physics step; delivered after the step, never inside it.
    virtual void OnTriggerEnter2D(Collider2D&) {}
    /// Animators (skeletons, keyframe clips) advance here, in the frame's animation phase, by the
    /// frame's scaled time; their start and end notifications are delivered from inside it.
    virtual void AdvanceAnimation(float dt);
    /// The object's world transform or layer changed, or it was destroyed; only for components that
    /// called GameObject::AddWatcher.
    virtual void OnObjectChanged() {}

    // --- Timed sequences ---------------------------------------------------------------------------
    /// Runs the sequence at once up to its first wait. An inactive object starts nothing.
    SequenceHandle StartCoroutine(Sequence sequence);
    void StopCoroutine(SequenceHandle handle);
    void StopAllCoroutines();

    // --- The runtime, reached from the owning object ----------------------------------------------
    Engine& engine() const { return m_gameObject->engine(); }
    const GameTime& Time() const;
    void SetTimeScale(float scale);
    Random& Rand() const;
    SettingsStore& Prefs() const;
    void Print(std::string_view line) const;
    void LoadScene(std::string_view name) const;

    template <typename T>
    T* GetComponent() const {
        return m_gameObject->GetComponent<T>();
    }
    template <typename T>
    T* FindObjectOfType() const {
        return m_gameObject->world().FindObjectOfType<T>();
    }
    GameObject& Instantiate(const Template& original, Vector3 position,
                            Quaternion rotation = Quaternion::Identity()) const;
    void Destroy(GameObject& object, float delay = 0) const;

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class World;
    friend class Scheduler;
    GameObject* m_gameObject = nullptr;
    uint32_t m_sequenceHead = UINT32_MAX;
    uint32_t m_behaviourIndex = UINT32_MAX;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_destroyed = false;
};

}  // namespace engine
