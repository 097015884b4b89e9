// Fixed answers of the absent iPhone native life-cycle service.
#include "sdk/native/iphone_vela_app_life_cycle_native.h"

namespace Corvane::Plugins::Vela::native {

// Ends every life-cycle call at once: resume answers 0 and the others do nothing, so no order
// between them is recorded or enforced.
int velaAlmOnResume() {
    return 0;
}
void velaAlmOnPaused() {}
void velaAlmOnStart() {}
void velaAlmOnStop() {}
void velaAlmOnDestroy() {}
// All three values are dropped; no later call here depends on them.
void velaSetConfigParams(int64_t, int64_t, int64_t) {}
void velaAlmAppIsReady() {}
void velaAlmApplicationWillResignActive() {}
void velaAlmDidFinishLaunchingWithOptions() {}
void velaAlmApplicationDidEnterBackground() {}
void velaAlmApplicationWillEnterForeground() {}
void velaAlmApplicationDidFinishLaunching() {}
void velaAlmWillFinishLaunchingWithOptions() {}
void velaAlmApplicationDidBecomeActive() {}

}  // namespace Corvane::Plugins::Vela::native
