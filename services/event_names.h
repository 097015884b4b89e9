// EventNames: the mission analytics event names.
#pragma once

namespace Corvane {

class EventNames {
  public:
    static constexpr const char* missionStarted = "missionStarted";
    static constexpr const char* missionCompleted = "missionCompleted";
};

}  // namespace Corvane
