// IVelaSocial: the SDK's game-services service (sign-in, achievements, leaderboards).
#pragma once

#include <cstdint>

#include "sdk/contracts/i_vela_service.h"
#include "sdk/contracts/vela_types.h"

namespace Corvane::Plugins::Vela {

// Operations in declared order, which is also the order of their dispatch slots. Sign-in results
// arrive later as the event system's social events.
class IVelaSocial : public virtual IVelaService {
  public:
    virtual void Init() = 0;
    virtual void Authenticate() = 0;
    virtual bool ReportProgress(const NullableString& achievementID, double progress) = 0;
    virtual void ResetAllAchievements() = 0;
    virtual void SetPlayerScore(const NullableString& leaderboardId, int64_t score) = 0;
    virtual void ShowLeaderboard() = 0;
    virtual void ShowAchievements() = 0;
    virtual bool IsAuthenticated() = 0;
    virtual NullableString SocialId() = 0;
    virtual void SignOut() = 0;
};

}  // namespace Corvane::Plugins::Vela
