// DailyShare: the share line's parts, joined by a middle dot.
#include "flow/daily_share.h"

#include <cmath>
#include <cstdio>

std::string DailyShare::Duration(double seconds) {
    // Negative, NaN and infinite times become 0, since converting the latter two to an integer is
    // undefined. Fractions are cut: 59.9 shows as 0:59.
    const long total = seconds > 0 && std::isfinite(seconds) ? static_cast<long>(std::floor(seconds)) : 0;
    char buf[32];
    // Hours appear only when there are any: 75 seconds give 1:15 and 3725 give 1:02:05.
    if (total >= 3600) {
        std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    } else {
        std::snprintf(buf, sizeof buf, "%ld:%02ld", total / 60, total % 60);
    }
    return buf;
}

std::string DailyShare::Text(const CalendarDate& date, int ropes, double seconds, int hints, bool onItsDay,
                             int streak) {
    // A std::string rather than a literal, so that the + in the lines below joins text.
    static const std::string kDot = " \xC2\xB7 ";  // U+00B7 MIDDLE DOT
    std::string out = "Pinstring daily " + date.ToString();
    out += kDot + std::to_string(ropes) + (ropes == 1 ? " rope" : " ropes");
    out += kDot + Duration(seconds);
    out += kDot + (hints <= 0 ? std::string("no hints") : std::to_string(hints) + (hints == 1 ? " hint" : " hints"));
    // The streak is used only for a day won on its own date; for a late win the argument has no
    // effect.
    out += kDot + (onItsDay ? "streak " + std::to_string(streak) : std::string("played later"));
    return out;
}
