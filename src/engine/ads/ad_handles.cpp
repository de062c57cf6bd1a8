/*
 * Turns operations on a handle into calls on the service, passing the advert's id. An empty handle
 * has a null service pointer, which is tested before each call, so queries on it answer false.
 */
#include "engine/ads/ad_handles.h"

#include <utility>

#include "engine/ads/ad_service.h"

namespace engine {

AdHandle& AdHandle::operator=(AdHandle&& other) noexcept {
    // Without this test a self-move would destroy the advert being kept.
    if (this != &other) {
        Destroy();
        m_service = other.m_service;
        m_id = other.m_id;
        other.Forget();
    }
    return *this;
}

bool AdHandle::Valid() const {
    return m_service && m_service->Exists(m_id);
}

void AdHandle::Destroy() {
    if (m_service) m_service->Destroy(m_id);
    Forget();
}

void BannerView::LoadAd(const AdRequest&) {
    if (m_service) m_service->LoadBanner(m_id);
}

void BannerView::Show() {
    if (m_service) m_service->ShowBanner(m_id, true);
}

void BannerView::Hide() {
    if (m_service) m_service->ShowBanner(m_id, false);
}

bool BannerView::IsVisible() const {
    return m_service && m_service->BannerVisible(m_id);
}

void RewardedVideoAd::LoadAd(const AdRequest&) {
    if (m_service) m_service->LoadVideo(m_id);
}

bool RewardedVideoAd::IsLoaded() const {
    return m_service && m_service->VideoLoaded(m_id);
}

void RewardedVideoAd::Show() {
    if (m_service) m_service->ShowVideo(m_id);
}

void RewardedVideoAd::Release(RewardedVideoEvents events) {
    if (m_service) m_service->ReleaseVideo(m_id, std::move(events));
    // Emptying the handle keeps its destructor from destroying a video that stays in front.
    Forget();
}

}  // namespace engine
