#pragma once
/// The set of live scene objects: the current scene's and those kept across scene loads. Owns every
/// object, runs the lifecycle hooks in their order and applies deferred destruction.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/game_object.h"

namespace engine {

class Component;
class Engine;

/// An object tree that Instantiate copies into the scene. It is kept as the code that builds the tree
/// (from the scene data), so a copy never shares state with the original and references inside the
/// tree point into the copy.
class Template {
public:
    using Builder = std::function<void(GameObject& root)>;
    Template(std::string name, Builder build) : m_name(std::move(name)), m_build(std::move(build)) {}
    const std::string& Name() const { return m_name; }
    void Build(GameObject& root) const {
        if (m_build) m_build(root);
    }

private:
    std::string m_name;
    Builder m_build;
};

class World {
public:
    explicit World(Engine& engine);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Engine& engine() const { return *m_engine; }

    /// Creates an active object, as a root or as the last child of `parent`.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    /// Copies a template at a world position. Awake runs for the copy's active components once the
    /// whole tree is built.
    GameObject& Instantiate(const Template& original, Vector3 position,
                            Quaternion rotation = Quaternion::Identity(), Transform* parent = nullptr);
    /// Templates belong to the current scene and go with it.
    const Template& AddTemplate(std::string name, Template::Builder build);
    const Template* FindTemplate(std::string_view name) const;

    /// Removes the object and everything below it at the end of this frame, or once `delay` seconds
    /// of scaled time have passed.
    void Destroy(GameObject& object, float delay = 0);
    /// Keeps the object's whole tree alive across scene loads.
    void DontDestroyOnLoad(GameObject& object);
    /// True while a whole scene is being taken down (a scene load, the engine closing): an object's
    /// OnDestroy need not tidy up references held by others that are going at the same time.
    bool ClearingScene() const { return m_clearingScene; }

    /// The first active component of type T, in creation order, persistent objects included. The
    /// answer is remembered per type until something could change it (see FindMemo).
    template <typename T>
    T* FindObjectOfType() const {
        FindMemo* memo = MemoFor(FindSlot<T>());
        const size_t from = memo ? ResumeFrom(*memo) : 0;
        if (from == kMemoHolds) return static_cast<T*>(memo->component);
        for (size_t i = from; i < m_objects.size(); ++i) {
            const GameObject& o = *m_objects[i];
            if (!o.ActiveInHierarchy() || o.IsDestroyed()) continue;
            if (T* t = o.GetComponent<T>()) {
                if (memo) Remember(*memo, t, &o);
                return t;
            }
        }
        if (memo) Remember(*memo, nullptr, nullptr);
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (const auto& o : m_objects) {
            if (!o->ActiveInHierarchy() || o->IsDestroyed()) continue;
            for (const auto& c : o->Components())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }
    /// Object by path from a root ("Building/Elevator2/Cabin"); inactive objects are found too.
    GameObject* FindByPath(std::string_view path) const;
    /// The index-th active component whose class name is `typeName`, in creation order.
    Component* FindComponentByTypeName(std::string_view typeName, int index = 0) const;

    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return m_objects; }

    // --- Used by the engine's frame loop ----------------------------------------------------------
    /// While a batch is open, components added to active objects wake when the batch closes, so a
    /// whole tree exists before any Awake runs. Batches nest.
    void BeginBatch() { ++m_batchDepth; }
    void EndBatch();
    void RunPendingStarts();
    void RunFixedUpdates();
    void RunUpdates();
    /// The animation phase: every awake, active, enabled component's AdvanceAnimation.
    void RunAnimators(float dt);

    /// Per-frame hooks a component's class may leave to the defaults; a default that runs drops
    /// its bit, so the loops stop calling it.
    enum : uint8_t { kUpdateHook = 1, kFixedUpdateHook = 2, kAnimationHook = 4, kAllHooks = 7 };
    void DropHook(uint32_t behaviourIndex, uint8_t hook) {
        if (behaviourIndex >= m_hooks.size()) return;
        m_hooks[behaviourIndex] &= static_cast<uint8_t>(~hook);
        if (hook & kAnimationHook) m_animatorsDropped = true;
    }
    /// Applies due delayed destroys and every destroy requested this frame.
    void ApplyDestroys(double now);
    /// Destroys every object that does not survive scene loads, and the scene's templates.
    void UnloadScene();
    void DestroyAll();

    // --- Used by GameObject and Component ---------------------------------------------------------
    void OnComponentAttached(Component& c);
    void OnActiveChanged(GameObject& object);
    void OnEnabledChanged(Component& c);

private:
    /// A type's last FindObjectOfType answer. Objects are kept in creation order and new ones only
    /// join at the end, so the answer stands while nothing that could come before it changed: no
    /// object went (version), no component joined an object already looked at (version), and no
    /// object up to the answer changed activity (the activity log holds the first object of each
    /// change). A pooled bullet or gunman switching on, made after the managers the game looks for,
    /// leaves their answers standing; when the answer was "none", only the objects made since are
    /// searched.
    struct FindMemo {
        Component* component = nullptr;
        const GameObject* owner = nullptr;
        uint64_t version = 0;  // 0: nothing remembered
        uint64_t activations = 0;
        size_t searched = 0;  // objects looked at, when none had the type
        uint64_t lastId = 0;  // the newest of them
    };
    static constexpr size_t kMemoHolds = static_cast<size_t>(-1);
    static constexpr size_t kFindSlots = 32;
    static constexpr size_t kActivityLog = 32;
    static size_t NextFindSlot() {
        static size_t next = 0;
        return next++;
    }
    template <typename T>
    static size_t FindSlot() {
        static const size_t slot = NextFindSlot();
        return slot;
    }
    FindMemo* MemoFor(size_t slot) const { return slot < kFindSlots ? &m_findMemos[slot] : nullptr; }
    /// kMemoHolds when the memo's answer stands, else where in m_objects the search must begin.
    size_t ResumeFrom(const FindMemo& memo) const;
    void Remember(FindMemo& memo, Component* component, const GameObject* owner) const;
    void ForgetFinds() { ++m_structureVersion; }

    void Wake(Component& c);
    void CollectSubtree(GameObject& root, bool state);
    void KillSubtree(GameObject& object);
    void Sweep();
    void AddAnimator(uint32_t behaviourIndex);
    /// Calls `run` for each component in `list` that still has `hook`, in creation order; entries
    /// whose hook was dropped leave the list.
    template <typename Run>
    void RunHook(std::vector<uint32_t>& list, uint8_t hook, Run run);

    Engine* m_engine;
    std::vector<std::unique_ptr<GameObject>> m_objects;
    std::vector<Component*> m_behaviours;  // creation order; null where a component was destroyed
    std::vector<uint8_t> m_hooks;          // beside m_behaviours: the hooks still worth calling
    // Per hook, the indices into m_behaviours that may still have it, in creation order (Update and
    // FixedUpdate: started ones only; animation: awoken ones): the frame's loops pass over the
    // hundreds of components that have no Update at all or never woke.
    std::vector<uint32_t> m_updateList, m_fixedUpdateList, m_animationList;
    size_t m_animationCursor = 0;
    bool m_animatorsDropped = false;  // the animation list has entries to sweep out
    bool m_inAnimationLoop = false;
    std::vector<Component*> m_pendingAwake;
    std::vector<Component*> m_pendingStart;
    std::vector<GameObject*> m_scratch;  // shared by nested SetActive calls, each using its own range
    std::vector<GameObject*> m_destroyQueue;
    struct Delayed {
        GameObject* object;
        double due;
    };
    std::vector<Delayed> m_delayed;
    std::vector<std::unique_ptr<Template>> m_templates;
    uint64_t m_nextId = 1;
    mutable std::array<FindMemo, kFindSlots> m_findMemos{};
    mutable uint64_t m_lookedAtId = 0;  // the newest object any remembered search looked at
    uint64_t m_structureVersion = 1;
    uint64_t m_activityChanges = 0;
    std::array<uint64_t, kActivityLog> m_activityLog{};  // ring: first object id of each change
    int m_batchDepth = 0;
    bool m_anyDead = false;
    bool m_clearingScene = false;
};

}  // namespace engine
