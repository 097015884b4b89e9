// IVelaShare: the SDK's sharing service (links, images, screenshots, videos).
#pragma once

#include "sdk/contracts/i_vela_service.h"
#include "sdk/contracts/vela_types.h"

namespace Corvane::Plugins::Vela {

// Operations in declared order, which is also the order of their dispatch slots.
class IVelaShare : public virtual IVelaService {
  public:
    // The platform object that does the work; not owned by the caller, may be nullptr.
    virtual IVelaShare* GetImplementation() = 0;
    virtual void ShareWithImage(const NullableString& shareSubject,
                                const NullableString& shareBodyText,
                                const NullableString& appStoreUrl,
                                const NullableString& shareHeadLine) = 0;
    virtual void ShareScreenshot() = 0;
    virtual void ShareVideo(const NullableString& pathToVideo) = 0;
    virtual void ShareImage(const NullableString& pathToImage) = 0;
    virtual void ShareLink(const NullableString& link) = 0;
    virtual void ShareAppLink() = 0;
};

}  // namespace Corvane::Plugins::Vela
