#include "engine/ads/ad_service.h"

namespace engine {

AdService::AdService(Engine& engine) : m_engine(engine) { (void)m_engine; }
AdService::~AdService() = default;
void AdService::Tick(double) {}

}  // namespace engine
