/*
 * Implements the transform tree and the objects that own its nodes. Local values are the stored
 * truth; world values are worked out through the parents on demand and kept until Invalidate
 * clears them for the whole subtree. Changes to activity, parent or components are reported to the
 * world, which acts on them.
 */
#include "engine/scene/game_object.h"

#include <algorithm>

#include "engine/scene/component.h"
#include "engine/scene/world.h"

namespace engine {

// --- Transform -------------------------------------------------------------------------------------

namespace {
// Game thread only, like every transform.
uint64_t g_nextStamp = 0;
}  // namespace

Transform::Transform(GameObject& owner) : m_owner(&owner), m_stamp(++g_nextStamp) {}

void Transform::Invalidate() {
    // The whole subtree, every time: stamps must change below too, and the subtrees that move are
    // small (a cabin and its colliders, a character and its probes).
    m_cached = 0;
    // Flags and stamp change before the watchers are told, so a watcher that reads this transform
    // gets new values.
    m_stamp = ++g_nextStamp;
    m_owner->NotifyWatchers();
    for (Transform* child : m_children) child->Invalidate();
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = m_localPosition + m_localRotation * Vector3::Scale(m_localScale, local);
    return m_parent ? m_parent->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    // Undoes the ancestors first, from the root down, then this transform: translation, rotation,
    // scale. With no rotation, position 10 and scale 2, world 14 gives (14 - 10) / 2 = 2.
    Vector3 inParent = m_parent ? m_parent->InverseTransformPoint(world) : world;
    Vector3 p = m_localRotation.Inverse() * (inParent - m_localPosition);
    // A zero scale flattens the axis and cannot be undone, so 0 stands in for a division by zero.
    auto div = [](float a, float s) { return s == 0 ? 0.0f : a / s; };
    return {div(p.x, m_localScale.x), div(p.y, m_localScale.y), div(p.z, m_localScale.z)};
}

// The cached values are computed exactly as they were before there was a cache, so nothing that
// reads them sees a different bit.
Vector3 Transform::Position() const {
    if (!(m_cached & kPositionCached)) {
        // The object's own rotation and scale play no part in where it is; only those of its
        // ancestors do.
        m_worldPosition = m_parent ? m_parent->TransformPoint(m_localPosition) : m_localPosition;
        m_cached |= kPositionCached;
    }
    return m_worldPosition;
}

void Transform::SetPosition(Vector3 world) {
    Assign(m_localPosition, m_parent ? m_parent->InverseTransformPoint(world) : world);
}

Quaternion Transform::Rotation() const {
    if (!(m_cached & kRotationCached)) {
        // Normalized at every level below the root, so rounding errors do not build up along the
        // chain.
        m_worldRotation = m_parent ? (m_parent->Rotation() * m_localRotation).Normalized() : m_localRotation;
        m_cached |= kRotationCached;
    }
    return m_worldRotation;
}

void Transform::SetRotation(Quaternion world) {
    Assign(m_localRotation,
           m_parent ? (m_parent->Rotation().Inverse() * world).Normalized() : world.Normalized());
}

Vector3 Transform::LossyScale() const {
    if (!(m_cached & kScaleCached)) {
        // Multiplied axis by axis without regard to rotation, so the figure is inexact for a
        // turned child of an unevenly scaled parent.
        m_lossyScale = m_parent ? Vector3::Scale(m_parent->LossyScale(), m_localScale) : m_localScale;
        m_cached |= kScaleCached;
    }
    return m_lossyScale;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    if (parent && (parent == this || parent->IsChildOf(*this))) return;  // would make a loop
    // Read before m_parent changes, because the getters follow the old chain.
    Vector3 pos = Position();
    Quaternion rot = Rotation();
    Vector3 scale = LossyScale();
    if (m_parent) {
        auto& siblings = m_parent->m_children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    m_parent = parent;
    if (parent) parent->m_children.push_back(this);
    // Needed even when the local values stay: under another parent they mean another place in the
    // world.
    Invalidate();
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        Vector3 ps = parent ? parent->LossyScale() : Vector3{1, 1, 1};
        // World scale 6 under a parent of scale 2 becomes local 3. A parent scale of 0 leaves the
        // world value as the local one.
        auto div = [](float a, float s) { return s == 0 ? a : a / s; };
        Assign(m_localScale, Vector3{div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
    }
    // A new parent can switch the object on or off in the hierarchy. The world is told last, once
    // the tree and the local values are settled.
    m_owner->world().OnActiveChanged(*m_owner);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(m_children.size())) return nullptr;
    return m_children[static_cast<size_t>(index)];
}

int Transform::SiblingIndex() const {
    if (!m_parent) return 0;
    auto& s = m_parent->m_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetAsLastSibling() {
    if (!m_parent) return;
    auto& s = m_parent->m_children;
    auto it = std::find(s.begin(), s.end(), this);
    // Moves this child to the end and keeps the others in order: B in A, B, C, D gives A, C, D, B.
    std::rotate(it, it + 1, s.end());
}

// Walks down one name at a time: "Body/Arm" looks for Body among the children, then for Arm below
// it. An empty path gives this transform. The first child with a matching name is taken and there
// is no going back, so a later sibling of the same name is not searched.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->m_children)
            if (c->m_owner->Name() == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return *t;
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == &other) return true;
    return false;
}

// --- GameObject ------------------------------------------------------------------------------------

GameObject::GameObject(World& world, std::string name)
    : m_world(&world), m_name(std::move(name)), m_transform(*this) {}

// Defined here because destroying the owned components needs the complete Component type.
GameObject::~GameObject() = default;

Engine& GameObject::engine() const {
    return m_world->engine();
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    m_world->OnActiveChanged(*this);
}

void GameObject::TellWatchers() {
    // Every component is called, whether or not it asked to watch. None may add a component to
    // this object from inside the call, as that could move the list being walked.
    for (const auto& c : m_components) c->OnObjectChanged();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    // The owner is set before the world hears of the component, since its accessors go through
    // this pointer. The reference stays valid after the move, which passes on ownership and leaves
    // the component in place.
    c.m_gameObject = this;
    m_components.push_back(std::move(component));
    m_world->OnComponentAttached(c);
}

std::string GameObject::Path() const {
    std::string path = m_name;
    // Names are put in front while climbing, so the root comes first, as in "Root/Body/Arm".
    for (const Transform* t = m_transform.Parent(); t; t = t->Parent())
        path = t->gameObject().Name() + "/" + path;
    return path;
}

}  // namespace engine
