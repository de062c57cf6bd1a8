#pragma once
/// Scene objects: a name, a tag, a layer, an own active flag, a place in the hierarchy, a transform
/// and components. The World owns every object; parents refer to children and back by pointer.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math.h"

namespace engine {

class Component;
class Engine;
class GameObject;
class World;

/// Position, rotation and scale relative to the parent, with world values derived on demand.
/// Rotations are 3D because characters turn about the vertical axis: 0° faces left, 180° right.
///
/// World position, rotation and scale are cached and recomputed only after this transform or one
/// above it changed; ChangeStamp() tells whoever mirrors the world values (the physics world) whether
/// there is anything new. Setting a value bit for bit equal to the current one changes nothing.
class Transform {
public:
    explicit Transform(GameObject& owner);
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *m_owner; }

    Vector3 LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(Vector3 p) { Assign(m_localPosition, p); }
    Quaternion LocalRotation() const { return m_localRotation; }
    void SetLocalRotation(Quaternion q) { Assign(m_localRotation, q.Normalized()); }
    Vector3 LocalScale() const { return m_localScale; }
    void SetLocalScale(Vector3 s) { Assign(m_localScale, s); }
    Vector3 LocalEulerAngles() const { return m_localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { Assign(m_localRotation, Quaternion::Euler(e)); }

    /// A number that changes whenever the world position, rotation or scale may have changed:
    /// equal stamps mean equal world values.
    uint64_t ChangeStamp() const { return m_stamp; }

    Vector3 Position() const;
    void SetPosition(Vector3 world);
    Quaternion Rotation() const;
    void SetRotation(Quaternion world);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    /// World scale, ignoring the skew a rotated parent with uneven scale would add.
    Vector3 LossyScale() const;

    /// From this transform's local space to world space, and back.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    Transform* Parent() const { return m_parent; }
    /// Re-parents; by default the world position, rotation and scale stay as they were.
    /// A null parent makes this a root object.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    /// Child by index, or null when out of range.
    Transform* GetChild(int index) const;
    int SiblingIndex() const;
    void SetAsLastSibling();
    /// Child path below this transform, names joined by '/'. Inactive objects are found too.
    Transform* Find(std::string_view path) const;
    Transform& Root();
    bool IsChildOf(const Transform& other) const;

private:
    friend class GameObject;
    friend class World;
    enum : uint8_t { kPositionCached = 1, kRotationCached = 2, kScaleCached = 4 };

    template <typename T>
    void Assign(T& field, const T& value) {
        // Bit for bit, so that re-setting the same value keeps the caches and the stamp.
        if (std::memcmp(&field, &value, sizeof(T)) == 0) return;
        field = value;
        Invalidate();
    }
    /// Drops the cached world values here and below, and gives each a new stamp.
    void Invalidate();

    GameObject* m_owner;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    Vector3 m_localPosition{};
    Quaternion m_localRotation{};
    Vector3 m_localScale{1, 1, 1};
    uint64_t m_stamp;
    mutable uint8_t m_cached = 0;
    mutable Vector3 m_worldPosition{};
    mutable Quaternion m_worldRotation{};
    mutable Vector3 m_lossyScale{};
};

class GameObject {
public:
    GameObject(World& world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    int Layer() const { return m_layer; }
    void SetLayer(int layer) {
        if (layer == m_layer) return;
        m_layer = layer;
        NotifyWatchers();
    }
    uint64_t Id() const { return m_id; }

    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const { return m_activeInHierarchy; }
    /// Switching on runs Awake of components that never woke, inside this call; switching off stops
    /// every sequence of the components below.
    void SetActive(bool active);

    /// Set by Destroy; the object still exists until the end of the frame.
    bool IsDestroyed() const { return m_destroyed; }

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }
    World& world() const { return *m_world; }
    Engine& engine() const;

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    /// Searches this object and then its children depth-first.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : m_transform.m_children)
            if (T* t = child->gameObject().template GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

    /// Path from the root, names joined by '/'.
    std::string Path() const;

    /// Components that mirror this object elsewhere (colliders in the physics world) ask to hear of
    /// every change to its world transform, layer or destruction (Component::OnObjectChanged), so
    /// that objects which never change cost their mirror nothing.
    void AddWatcher() { ++m_watchers; }
    void RemoveWatcher() {
        if (m_watchers > 0) --m_watchers;
    }

private:
    friend class World;
    friend class Transform;
    void Attach(std::unique_ptr<Component> component);
    void NotifyWatchers() {
        if (m_watchers > 0) TellWatchers();
    }
    void TellWatchers();

    World* m_world;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    uint64_t m_id = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_destroyed = false;
    bool m_dead = false;        // its OnDestroy hooks have run; freed when the frame ends
    bool m_persistent = false;  // on roots only: survives scene loads
    uint16_t m_watchers = 0;
    Transform m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
};

}  // namespace engine
