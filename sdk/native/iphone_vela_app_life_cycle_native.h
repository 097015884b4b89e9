// Stand-ins for the iPhone native SDK's app life-cycle functions; each answers at once. The
// iPhone life-cycle implementation does not call them in this build: they keep the argument
// lists a native connection must honour.
#pragma once

#include <cstdint>

namespace Corvane::Plugins::Vela::native {

int velaAlmOnResume();  // an AppLifeCycleResumeState value; 0 (ALCRS_NONE)
void velaAlmOnPaused();
void velaAlmOnStart();
void velaAlmOnStop();
void velaAlmOnDestroy();
void velaSetConfigParams(int64_t sessionTime, int64_t restartTime, int64_t velaReadyTimeout);
void velaAlmAppIsReady();
void velaAlmApplicationWillResignActive();
void velaAlmDidFinishLaunchingWithOptions();
void velaAlmApplicationDidEnterBackground();
void velaAlmApplicationWillEnterForeground();
void velaAlmApplicationDidFinishLaunching();
void velaAlmWillFinishLaunchingWithOptions();
void velaAlmApplicationDidBecomeActive();

}  // namespace Corvane::Plugins::Vela::native
