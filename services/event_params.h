// EventParams: the parameter keys of the mission analytics events; each is its own name.
#pragma once

namespace Corvane {

class EventParams {
  public:
    static constexpr const char* isTutorial = "isTutorial";
    static constexpr const char* missionType = "missionType";
    static constexpr const char* missionID = "missionID";
    static constexpr const char* missionName = "missionName";
    static constexpr const char* missionStartedType = "missionStartedType";
    static constexpr const char* skippedLevel = "skippedLevel";
    static constexpr const char* tryCounter = "tryCounter";
    static constexpr const char* useHint = "useHint";
    static constexpr const char* numberOfStrings = "numberOfStrings";
};

}  // namespace Corvane
