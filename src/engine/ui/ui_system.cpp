#include "engine/ui/ui_system.h"

namespace engine {

UiSystem::UiSystem(Engine& engine) : m_engine(engine) { (void)m_engine; }
UiSystem::~UiSystem() = default;

}  // namespace engine
