// GeneratedLevel: a board built at run time (today's daily board or a practice board): what it
// was built from, the built scene, solution and picture as text, and where they are mounted in
// the content folder so the ordinary scene flow loads it like a shipped level.
#pragma once

#include <cstdint>
#include <string>

#include "flow/calendar_date.h"

struct GeneratedLevel {
    enum class Kind { Daily, Practice };

    Kind kind = Kind::Daily;
    CalendarDate date;    // the daily board's day (practice: the day it was made)
    uint32_t seed = 0;    // the seed the generator was given (the day's sub-seed for a daily board)
    int attempt = 0;      // how many seeds were refused before this one
    int difficulty = 1;   // 1-5
    int ropes = 0;
    std::string sceneText;     // the level scene as the builder wrote it
    std::string solutionText;  // its solution, a script of drags
    std::string pictureSvg;    // the picture revealed when it is won
    std::string boardHash;     // BoardHash of sceneText and solutionText

    // "daily-2027-01-02" or "practice-3-0123abcd": unique per board, names the mounted files.
    std::string Id() const;
    std::string SceneName() const { return "generated/" + Id(); }  // as SceneManager names it
    std::string ScenePath() const { return "scenes/generated/" + Id() + ".json"; }
    std::string SolutionPath() const { return "scenes/generated/" + Id() + ".solution"; }
    std::string PicturePath() const { return "art/generated/" + Id() + ".svg"; }
    const char* KindName() const { return kind == Kind::Daily ? "daily" : "practice"; }
};
