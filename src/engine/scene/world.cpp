/*
 * Keeps scene objects in creation order and drives their components from attachment to removal. A
 * component takes a slot in the parallel arrays m_behaviours and m_hooks, is woken at once or when
 * the batch closes, waits in m_pendingStart, and on starting has its slot number put in the sorted
 * lists the frame loops walk. Destroy marks a tree and queues it; ApplyDestroys runs the closing
 * hooks, then Sweep frees the objects and renumbers the slots. Until Sweep, dead objects and empty
 * slots stay in place, so pointers and indices held by a running loop remain valid.
 */
#include "engine/scene/world.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/scene/component.h"

namespace engine {

World::World(Engine& engine) : m_engine(&engine) {
    m_objects.reserve(1024);
    m_behaviours.reserve(1024);
    m_hooks.reserve(1024);
    for (auto* list : {&m_updateList, &m_fixedUpdateList, &m_animationList}) list->reserve(1024);
    m_pendingAwake.reserve(256);
    m_pendingStart.reserve(256);
    m_scratch.reserve(256);
    m_destroyQueue.reserve(64);
    m_delayed.reserve(64);
}

// DestroyAll runs the closing hooks while the members still exist. It reaches the scheduler
// through m_engine, so the engine must still be alive here.
World::~World() {
    DestroyAll();
}

GameObject& World::CreateObject(std::string name, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& o = *owned;
    // Ids start at 1 and rise in the order of m_objects, so the find memos can compare ids instead
    // of positions and use 0 for "none".
    o.m_id = m_nextId++;
    m_objects.push_back(std::move(owned));
    if (parent) {
        o.m_transform.m_parent = &parent->m_transform;
        parent->m_transform.m_children.push_back(&o.m_transform);
        o.m_transform.Invalidate();
        o.m_activeInHierarchy = parent->m_activeInHierarchy;
    }
    return o;
}

GameObject& World::Instantiate(const Template& original, Vector3 position, Quaternion rotation,
                               Transform* parent) {
    BeginBatch();
    GameObject& root = CreateObject(original.Name(), parent ? &parent->gameObject() : nullptr);
    root.transform().SetPosition(position);
    root.transform().SetRotation(rotation);
    original.Build(root);
    EndBatch();
    return root;
}

const Template& World::AddTemplate(std::string name, Template::Builder build) {
    // Held by pointer, so the returned reference survives growth of the vector; it ends when
    // UnloadScene or DestroyAll clears the templates.
    m_templates.push_back(std::make_unique<Template>(std::move(name), std::move(build)));
    return *m_templates.back();
}

const Template* World::FindTemplate(std::string_view name) const {
    for (const auto& t : m_templates)
        if (t->Name() == name) return t.get();
    return nullptr;
}

void World::Destroy(GameObject& object, float delay) {
    if (object.m_destroyed) return;
    if (delay > 0) {
        m_delayed.push_back({&object, m_engine->Time().time() + delay});
        return;
    }
    // Mark the whole tree, so searches stop finding it at once even though it lives to the frame's end.
    m_scratch.push_back(&object);
    // An outer call may still be using the front of m_scratch, so this walk owns the range from
    // start on. The range grows as children are added, hence indices: a push can move the storage.
    size_t start = m_scratch.size() - 1;
    for (size_t i = start; i < m_scratch.size(); ++i) {
        GameObject* o = m_scratch[i];
        o->m_destroyed = true;
        o->NotifyWatchers();
        for (Transform* c : o->m_transform.m_children) m_scratch.push_back(&c->gameObject());
    }
    m_scratch.resize(start);
    // The root alone is queued, since KillSubtree goes down to the children itself.
    m_destroyQueue.push_back(&object);
    ForgetFinds();
}

void World::DontDestroyOnLoad(GameObject& object) {
    // The flag goes on the root because UnloadScene tests roots only and spares or kills whole
    // trees.
    object.transform().Root().gameObject().m_persistent = true;
}

GameObject* World::FindByPath(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (const auto& o : m_objects) {
        if (o->m_transform.m_parent || o->m_dead || o->Name() != rootName) continue;
        if (Transform* t = o->m_transform.Find(rest)) return &t->gameObject();
    }
    return nullptr;
}

// The index drops only on a matching type name, so it counts matches: 1 passes over the first and
// returns the second. A negative index finds nothing.
Component* World::FindComponentByTypeName(std::string_view typeName, int index) const {
    for (const auto& o : m_objects) {
        if (!o->ActiveInHierarchy() || o->IsDestroyed()) continue;
        for (const auto& c : o->Components())
            if (c->TypeName() == typeName && index-- == 0) return c.get();
    }
    return nullptr;
}

// --- Lifecycle -------------------------------------------------------------------------------------

void World::OnComponentAttached(Component& c) {
    // A remembered search has already passed this object, so its answer may now be wrong.
    // Components on newer objects need no reset, as ResumeFrom has those searched anyway.
    if (c.gameObject().Id() <= m_lookedAtId) ForgetFinds();
    c.m_behaviourIndex = static_cast<uint32_t>(m_behaviours.size());
    m_behaviours.push_back(&c);
    m_hooks.push_back(kAllHooks);
    if (!c.gameObject().ActiveInHierarchy()) return;
    if (m_batchDepth > 0)
        m_pendingAwake.push_back(&c);
    else
        Wake(c);
}

void World::Wake(Component& c) {
    // The same component can arrive from the pending list and from an activation. The flag is set
    // before Awake runs, so a call back into here from that hook does nothing.
    if (c.m_awoken || c.m_destroyed) return;
    c.m_awoken = true;
    AddAnimator(c.m_behaviourIndex);
    c.Awake();
    // Tested after Awake, which may have disabled the component or switched its object off.
    if (c.m_enabled && c.gameObject().ActiveInHierarchy()) c.OnEnable();
    m_pendingStart.push_back(&c);
}

void World::EndBatch() {
    if (m_batchDepth == 0 || --m_batchDepth > 0) return;
    // An Awake that instantiates a template opens a new batch, whose EndBatch walks this same list
    // from its beginning and clears it. Wake passes over those already awake, and rereading the
    // size ends this outer loop.
    for (size_t i = 0; i < m_pendingAwake.size(); ++i) {
        Component* c = m_pendingAwake[i];
        if (c->gameObject().ActiveInHierarchy()) Wake(*c);
    }
    m_pendingAwake.clear();
}

void World::CollectSubtree(GameObject& root, bool state) {
    size_t start = m_scratch.size();
    m_scratch.push_back(&root);
    root.m_activeInHierarchy = state;
    for (size_t i = start; i < m_scratch.size(); ++i)
        for (Transform* child : m_scratch[i]->m_transform.m_children) {
            GameObject& c = child->gameObject();
            // A child switched off by its own flag is inactive whatever its ancestors do, so the
            // walk stops there and leaves its descendants alone.
            if (!c.m_activeSelf || c.m_activeInHierarchy == state) continue;
            c.m_activeInHierarchy = state;
            m_scratch.push_back(&c);
        }
}

void World::OnActiveChanged(GameObject& object) {
    const Transform* parent = object.m_transform.m_parent;
    bool state = object.m_activeSelf && (!parent || parent->gameObject().m_activeInHierarchy);
    // Switching an object on below an inactive parent ends here: its effective state was false and
    // stays false.
    if (state == object.m_activeInHierarchy || object.m_dead) return;
    // Hooks below may switch other objects, which reuses m_scratch past our range.
    size_t start = m_scratch.size();
    CollectSubtree(object, state);
    size_t end = m_scratch.size();
    uint64_t first = object.Id();
    for (size_t i = start; i < end; ++i) first = std::min(first, m_scratch[i]->Id());
    // The ring keeps the lowest id of each change, the earliest place where a search could now
    // differ. With 32 places, the change counted as 32 overwrites place 0.
    m_activityLog[m_activityChanges++ % kActivityLog] = first;
    for (size_t i = start; i < end; ++i) {
        GameObject* o = m_scratch[i];
        // A hook run earlier in this loop may have switched this object back or killed it; that
        // nested call has already run the hooks it needed.
        if (o->m_activeInHierarchy != state || o->m_dead) continue;
        for (size_t k = 0; k < o->m_components.size(); ++k) {
            Component& c = *o->m_components[k];
            if (state) {
                if (!c.m_awoken) {
                    if (m_batchDepth > 0)
                        m_pendingAwake.push_back(&c);
                    else
                        Wake(c);
                } else if (c.m_enabled) {
                    c.OnEnable();
                }
            } else {
                m_engine->GetScheduler().StopAll(&c);
                // Pairs with an earlier OnEnable: a component that never woke or is disabled gets
                // no OnDisable.
                if (c.m_awoken && c.m_enabled) c.OnDisable();
            }
        }
    }
    m_scratch.resize(start);
}

size_t World::ResumeFrom(const FindMemo& memo) const {
    // This test must come first: memo.owner is read below, and an unchanged version is what shows
    // that the object has not been freed.
    if (memo.version != m_structureVersion) return 0;
    const uint64_t since = m_activityChanges - memo.activations;
    // The ring has lost the oldest of these changes. With the memo taken at 40 and the count now
    // 43, three entries are read, from places 10, 9 and 8.
    if (since > kActivityLog) return 0;
    uint64_t first = UINT64_MAX;
    for (uint64_t k = 1; k <= since; ++k)
        first = std::min(first, m_activityLog[(m_activityChanges - k) % kActivityLog]);
    // With the owner at id 12, a change that began at 15 leaves the answer standing, while one at
    // 12 or 7 forces a full search.
    if (memo.component) return first > memo.owner->Id() ? kMemoHolds : 0;
    return first > memo.lastId ? memo.searched : 0;
}

void World::Remember(FindMemo& memo, Component* component, const GameObject* owner) const {
    memo.component = component;
    memo.owner = owner;
    memo.version = m_structureVersion;
    memo.activations = m_activityChanges;
    memo.searched = m_objects.size();
    memo.lastId = m_objects.empty() ? 0 : m_objects.back()->Id();
    // A search that found something stopped at its owner, so later objects do not count as looked
    // at. The mark only rises, which can cause a needless reset but not a missed one.
    m_lookedAtId = std::max(m_lookedAtId, owner ? owner->Id() : memo.lastId);
}

void World::OnEnabledChanged(Component& c) {
    if (!c.m_awoken || !c.gameObject().ActiveInHierarchy()) return;
    if (c.m_enabled)
        c.OnEnable();
    else
        c.OnDisable();
}

// Compacts the list in place while walking it. The size is reread, so a component woken by a Start
// is reached in this same pass.
void World::RunPendingStarts() {
    size_t keep = 0;
    for (size_t i = 0; i < m_pendingStart.size(); ++i) {
        Component* c = m_pendingStart[i];
        if (c->m_started || c->m_destroyed) continue;
        if (!c->IsActiveAndEnabled()) {
            m_pendingStart[keep++] = c;  // starts once it is switched on again
            continue;
        }
        c->m_started = true;
        // Only started components get Update and FixedUpdate: the many that sit in inactive panels
        // and pools cost the frame's loops nothing. Starts run outside those loops, and mostly in
        // creation order, so the insertion is at the end.
        for (auto* list : {&m_updateList, &m_fixedUpdateList}) {
            const uint32_t index = c->m_behaviourIndex;
            list->insert(std::upper_bound(list->begin(), list->end(), index), index);
        }
        c->Start();
    }
    m_pendingStart.resize(keep);
}

template <typename Run>
void World::RunHook(std::vector<uint32_t>& list, uint8_t hook, Run run) {
    // Components made by a hook join the end of the list and wait for the next frame, as before.
    const size_t n = list.size();
    size_t keep = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t b = list[i];
        // The bit was dropped by a default hook or cleared by KillSubtree. A hook that drops its
        // own bit while running was already kept below, so its entry leaves on the next pass.
        if (!(m_hooks[b] & hook)) continue;
        list[keep++] = b;
        if (Component* c = m_behaviours[b]) run(*c);
    }
    if (keep == n) return;
    // Closes the gap before entries added during the loop: with n at 5, one dropped and two added,
    // places 5 and 6 move to 4 and 5 and the size becomes 6.
    for (size_t i = n; i < list.size(); ++i) list[keep++] = list[i];
    list.resize(keep);
}

void World::RunFixedUpdates() {
    RunHook(m_fixedUpdateList, kFixedUpdateHook, [](Component& c) {
        if (c.m_started && c.IsActiveAndEnabled()) c.FixedUpdate();
    });
}

void World::RunUpdates() {
    RunHook(m_updateList, kUpdateHook, [](Component& c) {
        // Asked at call time, as an earlier Update may have switched this one off. A component
        // that is off keeps its place in the list.
        if (c.m_started && c.IsActiveAndEnabled()) c.Update();
    });
}

void World::RunAnimators(float dt) {
    // Animators woken by a notification during the loop are advanced this frame if they come
    // later in creation order and existed when the loop began, as when the loop walked every
    // component; AddAnimator keeps the cursor on the component being advanced.
    const size_t existing = m_behaviours.size();
    m_inAnimationLoop = true;
    for (m_animationCursor = 0; m_animationCursor < m_animationList.size(); ++m_animationCursor) {
        const uint32_t b = m_animationList[m_animationCursor];
        if (b >= existing || !(m_hooks[b] & kAnimationHook)) continue;
        if (Component* c = m_behaviours[b]; c && c->IsActiveAndEnabled()) c->AdvanceAnimation(dt);
    }
    m_inAnimationLoop = false;
    if (!m_animatorsDropped) return;
    m_animatorsDropped = false;
    std::erase_if(m_animationList, [this](uint32_t b) { return !(m_hooks[b] & kAnimationHook); });
}

void World::AddAnimator(uint32_t index) {
    auto at = std::upper_bound(m_animationList.begin(), m_animationList.end(), index);
    const size_t position = static_cast<size_t>(at - m_animationList.begin());
    m_animationList.insert(at, index);
    // With {2, 5, 9} and the cursor on 5, adding 3 gives {2, 3, 5, 9} and moves the cursor to 2,
    // still on 5; otherwise 5 would be advanced twice. Adding 7 leaves the cursor alone, and 7
    // comes next.
    if (m_inAnimationLoop && position <= m_animationCursor) ++m_animationCursor;
}

// --- Destruction -----------------------------------------------------------------------------------

void World::KillSubtree(GameObject& object) {
    if (object.m_dead) return;
    object.m_dead = true;
    object.m_destroyed = true;
    m_anyDead = true;
    ForgetFinds();
    for (size_t k = 0; k < object.m_components.size(); ++k) {
        Component& c = *object.m_components[k];
        m_engine->GetScheduler().StopAll(&c);
        if (c.m_awoken && c.m_enabled && object.m_activeInHierarchy) c.OnDisable();
        if (c.m_awoken) c.OnDestroy();
        c.m_destroyed = true;
        m_engine->GetScheduler().StopAll(&c);  // OnDestroy may have started one
        // Emptied, not erased, so the indices in the hook lists and in any running loop keep their
        // meaning until Sweep.
        m_behaviours[c.m_behaviourIndex] = nullptr;
        m_hooks[c.m_behaviourIndex] = 0;
    }
    // This object is already dead, so the children do not unlink themselves from it below, and the
    // list being walked keeps its length.
    for (size_t k = 0; k < object.m_transform.m_children.size(); ++k)
        KillSubtree(object.m_transform.m_children[k]->gameObject());
    if (Transform* parent = object.m_transform.m_parent; parent && !parent->gameObject().m_dead) {
        auto& siblings = parent->m_children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), &object.m_transform));
        object.m_transform.m_parent = nullptr;
    }
}

void World::ApplyDestroys(double now) {
    if (!m_delayed.empty()) {
        size_t keep = 0;
        for (size_t i = 0; i < m_delayed.size(); ++i) {
            Delayed d = m_delayed[i];
            // The small margin lets an object go on the frame that reaches its due time even if
            // rounding leaves the clock a hair short.
            if (d.due <= now + 1e-9)
                Destroy(*d.object);
            else
                m_delayed[keep++] = d;
        }
        m_delayed.resize(keep);
    }
    // The size is reread, so an object destroyed by one of these closing hooks goes in this same
    // pass.
    for (size_t i = 0; i < m_destroyQueue.size(); ++i) KillSubtree(*m_destroyQueue[i]);
    m_destroyQueue.clear();
    Sweep();
}

void World::Sweep() {
    if (!m_anyDead) return;
    m_anyDead = false;
    // These lists hold plain pointers and the tests read the objects behind them, so they must be
    // cleaned before m_objects frees anything.
    std::erase_if(m_pendingAwake, [](Component* c) { return c->m_destroyed; });
    std::erase_if(m_pendingStart, [](Component* c) { return c->m_destroyed; });
    std::erase_if(m_delayed, [](const Delayed& d) { return d.object->m_dead; });
    std::erase_if(m_destroyQueue, [](GameObject* o) { return o->m_dead; });
    size_t kept = 0;
    // Slots {A, null, C} become {A, C}, and C's index goes from 2 to 1. The hook bytes must move
    // in step.
    for (size_t i = 0; i < m_behaviours.size(); ++i) {
        if (!m_behaviours[i]) continue;
        m_behaviours[kept] = m_behaviours[i];
        m_hooks[kept] = m_hooks[i];
        m_behaviours[kept]->m_behaviourIndex = static_cast<uint32_t>(kept);
        ++kept;
    }
    m_behaviours.resize(kept);
    m_hooks.resize(kept);
    const std::pair<std::vector<uint32_t>*, uint8_t> lists[] = {{&m_updateList, kUpdateHook},
                                                                {&m_fixedUpdateList, kFixedUpdateHook},
                                                                {&m_animationList, kAnimationHook}};
    // The old indices mean nothing after the renumbering, so the lists are rebuilt; walking
    // upwards leaves them sorted, as the insertions by upper_bound require.
    for (auto [list, hook] : lists) {
        list->clear();
        for (uint32_t i = 0; i < kept; ++i)
            if (m_hooks[i] & hook &&
                (hook == kAnimationHook ? m_behaviours[i]->m_awoken : m_behaviours[i]->m_started))
                list->push_back(i);
    }
    std::erase_if(m_objects, [](const std::unique_ptr<GameObject>& o) { return o->m_dead; });
    ForgetFinds();  // places in m_objects moved
}

void World::UnloadScene() {
    m_clearingScene = true;
    // Objects made by the closing hooks join the end and are reached too, so a new root without
    // the persistent flag does not outlive the scene.
    for (size_t i = 0; i < m_objects.size(); ++i) {
        GameObject& o = *m_objects[i];
        if (!o.m_transform.m_parent && !o.m_persistent) KillSubtree(o);
    }
    m_clearingScene = false;
    Sweep();
    m_templates.clear();
}

// Unlike UnloadScene, this takes persistent trees as well.
void World::DestroyAll() {
    m_clearingScene = true;
    for (size_t i = 0; i < m_objects.size(); ++i) {
        GameObject& o = *m_objects[i];
        if (!o.m_transform.m_parent) KillSubtree(o);
    }
    m_clearingScene = false;
    Sweep();
    m_templates.clear();
}

}  // namespace engine
