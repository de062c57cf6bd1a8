/*
 * Connects a component to the runtime around it. Most methods forward through the owning object to
 * its world or engine, so they need a component that is already attached. The default frame hooks
 * are the exception: they accept a missing owner, and otherwise take themselves out of the world's
 * loops.
 */
#include "engine/scene/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/data/published.h"
#include "engine/engine.h"

namespace engine {

void Component::SetEnabled(bool enabled) {
    // The world hears of real changes only, and after the flag is set, so it reads the new value.
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    m_gameObject->world().OnEnabledChanged(*this);
}

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle allocates with malloc, so the result is released with free. If it fails, the
    // mangled name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Cuts after the last "::": in "game::Sc_Elevator" colon is 4 and the name starts at 6.
    size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

bool Component::InvokeOperation(std::string_view name) {
    // Inspect presents everything the component publishes; the invoker picks the operation by name
    // and remembers whether it met it.
    OperationInvoker invoker(name);
    Inspect(invoker);
    return invoker.Invoked();
}

SequenceHandle Component::StartCoroutine(Sequence sequence) {
    // m_enabled is not consulted here: a disabled component on an active object passes this check.
    if (!m_gameObject->ActiveInHierarchy() || m_destroyed) {
        // Matches what a switched-off object can do: nothing runs until it is switched on again.
        Print("Sequence not started: \"" + m_gameObject->Name() + "\" is inactive");
        return {};
    }
    return engine().GetScheduler().Start(this, std::move(sequence));
}

void Component::StopCoroutine(SequenceHandle handle) {
    engine().GetScheduler().Stop(handle);
}

void Component::StopAllCoroutines() {
    engine().GetScheduler().StopAll(this);
}

const GameTime& Component::Time() const {
    return engine().Time();
}

void Component::SetTimeScale(float scale) {
    engine().SetTimeScale(scale);
}

Random& Component::Rand() const {
    return engine().Rand();
}

SettingsStore& Component::Prefs() const {
    return engine().Store();
}

void Component::Print(std::string_view line) const {
    engine().GetLog().Note(line);
}

void Component::LoadScene(std::string_view name) const {
    engine().LoadScene(name);
}

GameObject& Component::Instantiate(const Template& original, Vector3 position, Quaternion rotation) const {
    return m_gameObject->world().Instantiate(original, position, rotation);
}

void Component::Destroy(GameObject& object, float delay) const {
    m_gameObject->world().Destroy(object, delay);
}

void Component::Update() {
    // Reached only when the class has no override. The index names this component's place in the
    // world's loops.
    if (m_gameObject) m_gameObject->world().DropHook(m_behaviourIndex, World::kUpdateHook);
}

void Component::FixedUpdate() {
    if (m_gameObject) m_gameObject->world().DropHook(m_behaviourIndex, World::kFixedUpdateHook);
}

void Component::AdvanceAnimation(float) {
    if (m_gameObject) m_gameObject->world().DropHook(m_behaviourIndex, World::kAnimationHook);
}

}  // namespace engine
