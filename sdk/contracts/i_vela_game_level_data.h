// IVelaGameLevelData: the SDK service that serves remotely configured game data.
#pragma once

#include "sdk/contracts/i_vela_service.h"
#include "sdk/contracts/vela_types.h"

namespace Corvane::Plugins::Vela {

// Operations in declared order, which is also the order of their dispatch slots.
class IVelaGameLevelData : public virtual IVelaService {
  public:
    virtual bool SetupGameLevelData() = 0;
    // The named data as a map, or a null VelaMap (none).
    virtual VelaMap GetData(const NullableString& name) = 0;
    virtual NullableString GetDataFileContent(const NullableString& filename) = 0;
    virtual NullableString GetDataFileContent(const NullableString& filename,
                                              const NullableString& ext) = 0;
    // The platform object that does the work; not owned by the caller, may be nullptr.
    virtual IVelaGameLevelData* GetImplementation() = 0;
};

}  // namespace Corvane::Plugins::Vela
