// DailyShare: the short text a player shares after winning a daily board, e.g.
// "Pinstring daily 2027-01-02 · 3 ropes · 1:23 · no hints · streak 5".
#pragma once

#include <string>

#include "flow/calendar_date.h"

class DailyShare {
public:
    // `seconds` is the time taken (rounded down to whole seconds; an hour or more reads h:mm:ss).
    // An archive win has no streak to show: it says "played later" in its place.
    static std::string Text(const CalendarDate& date, int ropes, double seconds, int hints, bool onItsDay,
                            int streak);
    // "1:23", "0:07", "1:02:03".
    static std::string Duration(double seconds);
};
