// SendDeltaEvent: the level-started and level-completed analytics events for the publisher's
// DeltaDNA back end, with the counters their parameters need. Sent through the SDK manager's
// analytics service; with none the event is dropped, and the line "Analytics service is null" is
// written once (an information line: every desktop run has no such service), again only after a
// service came and went.
#pragma once

#include <cstdint>
#include <string>

#include "sdk/contracts/vela_types.h"

namespace Corvane {

class SendDeltaEvent {
  public:
    SendDeltaEvent() = delete;

    static inline std::string levelId;
    static inline int32_t tryCounter = 0;
    static inline int32_t useHint = 0;
    static inline int32_t skippedLevel = 0;
    static inline int32_t numberOfStrings = 0;  // ropes created since the last level load began
    static inline bool saidNoAnalytics = false;  // "Analytics service is null" was written

    static void LogMissionStarted(const std::string& _levelId);
    // Reports _pullCount as "tryCounter"; _tryCounter is stored and then overwritten.
    static void LogMissionCompleted(const std::string& _levelId, int32_t _tryCounter,
                                    int32_t _useHint, int32_t _skippedLevel, int32_t _pullCount);
    static void AnnounceRope();  // a rope was created
    static void ResetRopes();    // a level is about to load

    // Debug formatter: "#### Event::<name>\n" and "\t<key>::<value>\n" per entry, as one log line.
    static void OutputEvent(const std::string& name, const Plugins::Vela::VelaMap& data);
    static std::string FormatEvent(const std::string& name, const Plugins::Vela::VelaMap& data);

    // The maps the two events carry, in their order.
    static Plugins::Vela::VelaMap MissionStartedParams();
    static Plugins::Vela::VelaMap MissionCompletedParams();

  private:
    static void Send(const char* eventName, const Plugins::Vela::VelaMap& params);
};

}  // namespace Corvane
