// VelaServiceSource: forwarding to the SDK manager.
#include "services/vela_service_source.h"

#include "sdk/core/vela_mgr.h"
#include "services/sdk_manager.h"

namespace Corvane {
namespace {

// Gives callers one replaceable source of SDK services. The default methods ask SdkManager for the
// manager on each call and forward to it, answering null or false, or doing nothing, when there is
// none. Slot holds the source in use, Current hands it out by reference and Set swaps it.
std::shared_ptr<VelaServiceSource>& Slot() {
    static std::shared_ptr<VelaServiceSource> source = std::make_shared<VelaServiceSource>();
    return source;
}

}  // namespace

using namespace Plugins::Vela;

bool VelaServiceSource::Setup(const NullableString& language, const NullableString& configJson) {
    auto* mgr = SdkManager::Get();
    return mgr && mgr->Setup(language, configJson);
}
void VelaServiceSource::AppIsReady() {
    if (auto* mgr = SdkManager::Get()) mgr->AppIsReady();
}
bool VelaServiceSource::OnBackPressed() {
    auto* mgr = SdkManager::Get();
    return mgr && mgr->OnBackPressed();
}

IVelaBilling* VelaServiceSource::GetBilling() {
    auto* mgr = SdkManager::Get();
    // Null can mean no manager or a manager without this service, and the caller is not told
    // which. The other getters follow the same pattern.
    return mgr ? mgr->GetBilling() : nullptr;
}
IVelaRewardedAds* VelaServiceSource::GetRewardedAdsService() {
    auto* mgr = SdkManager::Get();
    return mgr ? mgr->GetRewardedAdsService() : nullptr;
}
IVelaLocationManagerService* VelaServiceSource::GetLocationManagerService() {
    auto* mgr = SdkManager::Get();
    return mgr ? mgr->GetLocationManagerService() : nullptr;
}
IVelaBanners* VelaServiceSource::GetBannersService() {
    auto* mgr = SdkManager::Get();
    return mgr ? mgr->GetBannersService() : nullptr;
}
IVelaRateUs* VelaServiceSource::GetRateUs() {
    auto* mgr = SdkManager::Get();
    return mgr ? mgr->GetRateUs() : nullptr;
}
IVelaCrashTool* VelaServiceSource::GetCrashMonitoringToolService() {
    auto* mgr = SdkManager::Get();
    return mgr ? mgr->GetCrashMonitoringToolService() : nullptr;
}
IVelaAnalytics* VelaServiceSource::GetAnalyticsService() {
    auto* mgr = SdkManager::Get();
    return mgr ? mgr->GetAnalyticsService() : nullptr;
}
IVelaConsent* VelaServiceSource::GetConsentService() {
    auto* mgr = SdkManager::Get();
    return mgr ? mgr->GetConsentService() : nullptr;
}

VelaServiceSource& VelaServiceSource::Current() {
    // Slot does not hold null, because Set replaces null with a default source. Do not keep the
    // reference across a Set, which can destroy the object behind it.
    return *Slot();
}

void VelaServiceSource::Set(std::shared_ptr<VelaServiceSource> source) {
    Slot() = source ? std::move(source) : std::make_shared<VelaServiceSource>();
}

}  // namespace Corvane
