// VelaRateUsService: construction from configuration and store, the version check, the three
// refusal tests and the stored display time.
#include "sdk/services/vela_rate_us_service.h"

#include <charconv>
#include <ctime>
#include <iomanip>
#include <limits>
#include <mutex>
#include <sstream>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/preferences.h"
#include "sdk/core/vela_local_config.h"
#include "sdk/core/vela_mgr.h"

namespace Corvane::Plugins::Vela {

namespace {

// Decides when the rate-us prompt may appear. The two point reports first run CheckVersion, then
// change the points and ask ShouldShow(false); ShouldShowRateUs goes straight to ShouldShow(true),
// which also empties the points on a yes. Show stamps the display time that the cool-down is
// measured from. Points earned live in memory, while the never-show choice, the display time and
// the last seen version are written to the preferences under these keys.
constexpr const char* kNeverShowKey = "neverShow";
constexpr const char* kSatisfactionPointsKey = "satisfactionPoints";
constexpr const char* kLastDisplayedKey = "lastDisplayed";
constexpr const char* kLastUpdatedVersionKey = "lastUpdatedVersion";

// A function-local static is built on first use, so the lock is usable even during static
// initialisation.
std::mutex& ClockMutex() {
    static std::mutex m;
    return m;
}
// Returns a reference so that SetClock and Now work on the same object; hold ClockMutex while
// using it.
std::function<VelaRateUsService::TimePoint()>& ClockFn() {
    static std::function<VelaRateUsService::TimePoint()> fn;
    return fn;
}

// The dotted version text with the dots removed, as a 32-bit decimal number ("1.2.3" -> 123).
std::optional<int32_t> VersionNumber(const std::string& version) {
    std::string digits;
    for (char c : version)
        if (c != '.') digits.push_back(c);
    int32_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops quietly at the first non-digit, so the end position is checked too:
    // "1.2.3b" becomes "123b", parses as 123 and is still refused. A number too large for 32 bits
    // arrives as an error code.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

// The two variants take their arguments in opposite order and report success differently. Both
// fill the caller's tm instead of a shared static buffer.
bool LocalTime(std::time_t t, std::tm& out) {
#if defined(_WIN32)
    return localtime_s(&out, &t) == 0;
#else
    return localtime_r(&t, &out) != nullptr;
#endif
}

}  // namespace

VelaRateUsService::VelaRateUsService(IVelaServiceManager*) {
    // Instance() is called without a catch, so a manager that cannot be constructed makes this
    // constructor throw as well. With no configuration both limits stay 0, and the points test
    // then passes at once because 0 < 0 is false.
    if (VelaMgr* mgr = VelaMgr::Instance()) {
        if (const VelaLocalConfig* config = mgr->LocalConfig()) {
            // Kept in 32 bits as the stored values and comparisons are.
            _coolDown = static_cast<int32_t>(config->GetLong({"rateUs", "coolDown"}, 0));
            _satisfactionPointsThreshold =
                static_cast<int32_t>(config->GetLong({"rateUs", "satisfactionPointsThreshold"}, 0));
        }
    }
    _neverShow = engine::Preferences::GetInt(kNeverShowKey, 0) == 1;
    _satisfactionPoints = engine::Preferences::GetInt(kSatisfactionPointsKey, 0);
    std::string lastDisplayed = engine::Preferences::GetString(kLastDisplayedKey, "");
    // Unreadable text counts as no display.
    if (!lastDisplayed.empty()) _lastDisplayed = ParseDisplayTime(lastDisplayed);
}

bool VelaRateUsService::SmallSatisfactionPointReached() {
    // Must run before the point is added, or the reset for a new version would wipe it. After an
    // update, 4 old points become 0 and then 1.
    CheckVersion();
    // Stops at the top of the range, since signed overflow is undefined.
    if (_satisfactionPoints < std::numeric_limits<int32_t>::max()) _satisfactionPoints += 1;
    return ShouldShow(false);
}

bool VelaRateUsService::LargeSatisfactionPointReached() {
    // As above, a version reset after the assignment would undo the filled quota. With a threshold
    // of 5 the points become 6.
    CheckVersion();
    // threshold + 1 always passes the points test; at the top of the range the threshold itself
    // already does.
    _satisfactionPoints = _satisfactionPointsThreshold < std::numeric_limits<int32_t>::max()
                              ? _satisfactionPointsThreshold + 1
                              : _satisfactionPointsThreshold;
    return ShouldShow(false);
}

bool VelaRateUsService::ShouldShowRateUs() {
    return ShouldShow(true);
}

// The tests run in a fixed order and each refusal returns early. Points are reset only after all
// of them pass, so a refusal never costs the user's points.
bool VelaRateUsService::ShouldShow(bool resetPoints) {
    if (_neverShow) {
        engine::Log::Info("ShouldShow return false since _neverShow = true");
        return false;
    }
    if (_lastDisplayed) {
        // Minutes are fractional: with a cool-down of 60, a display 3570 seconds ago gives 59.5
        // and is refused, while exactly 60 passes. A system clock set back to before the last
        // display gives a negative value, which is refused too.
        double minutes =
            std::chrono::duration<double, std::ratio<60>>(Now() - *_lastDisplayed).count();
        if (minutes < static_cast<double>(_coolDown)) {
            engine::Log::Info("ShouldShow return false since CoolDown is not over");
            return false;
        }
    }
    // Reaching the threshold is enough: with a threshold of 5, 4 points are refused and 5 pass.
    if (_satisfactionPoints < _satisfactionPointsThreshold) {
        engine::Log::Info("ShouldShow return false since _satisfactionPoints '" +
                          std::to_string(_satisfactionPoints) +
                          "' < _satisfactionPointsThreshold '" +
                          std::to_string(_satisfactionPointsThreshold) + "'");
        return false;
    }
    if (resetPoints) ResetPoints();
    return true;
}

void VelaRateUsService::Show(bool) {
    // Set in memory for this run and stored for the next. The stored text has whole seconds only,
    // so a reloaded time can be slightly earlier than this one.
    _lastDisplayed = Now();
    engine::Preferences::SetString(kLastDisplayedKey, FormatDisplayTime(*_lastDisplayed));
    engine::Log::Info("VelaRateUsService:: Could not initiate appLauncher - class not found");
}

void VelaRateUsService::NeverShow() {
    _neverShow = true;
    engine::Preferences::SetInt(kNeverShowKey, 1);
}

void VelaRateUsService::CheckVersion() {
    std::optional<int32_t> current = VersionNumber(engine::Application::version);
    if (!current) {
        // A version that is not dotted decimal digits cannot be compared; leave the points alone
        // rather than fail the caller's point report.
        engine::Log::Warning("[RateUsService] Warning - application version '" +
                             engine::Application::version + "' is not a dotted decimal number");
        return;
    }
    int stored = engine::Preferences::GetInt(kLastUpdatedVersionKey, -1);
    if (stored == -1)
        engine::Log::Warning(
            "[RateUsService] Warning - Could not parse last version updated by rate us service");
    // The default of -1 lies below any version made of digits, so the first run stores the version
    // and resets the points. Afterwards 123 to 124 resets them, while the same or a lower number
    // changes nothing.
    if (stored < *current) {
        engine::Preferences::SetInt(kLastUpdatedVersionKey, *current);
        ResetPoints();
    }
}

void VelaRateUsService::ResetPoints() {
    _satisfactionPoints = 0;
    engine::Preferences::SetInt(kSatisfactionPointsKey, 0);
}

void VelaRateUsService::SetClock(std::function<TimePoint()> clock) {
    std::lock_guard lock(ClockMutex());
    ClockFn() = std::move(clock);
}

VelaRateUsService::TimePoint VelaRateUsService::Now() {
    std::lock_guard lock(ClockMutex());
    // The clock function runs with the mutex held, so it must not call Now or SetClock itself;
    // std::mutex is not recursive.
    return ClockFn() ? ClockFn()() : std::chrono::system_clock::now();
}

std::string VelaRateUsService::FormatDisplayTime(TimePoint time) {
    std::tm local{};
    // A failed conversion gives empty text, which the constructor treats as no recorded display.
    if (!LocalTime(std::chrono::system_clock::to_time_t(time), local)) return {};
    std::ostringstream out;
    out << std::put_time(&local, "%m/%d/%Y %H:%M:%S");
    return out.str();
}

std::optional<VelaRateUsService::TimePoint> VelaRateUsService::ParseDisplayTime(
    const std::string& text) {
    static const char* const kForms[] = {"%m/%d/%Y %H:%M:%S", "%m/%d/%Y %I:%M:%S %p",
                                         "%Y-%m-%d %H:%M:%S", "%Y-%m-%dT%H:%M:%S",
                                         "%m/%d/%Y %H:%M",    "%m/%d/%Y"};
    for (const char* form : kForms) {
        // A fresh tm for each form keeps fields from a failed attempt out of the next one. Fields
        // the form lacks stay 0, so a date alone means midnight.
        std::tm local{};
        std::istringstream in(text);
        in >> std::get_time(&local, form);
        // Tested before the whitespace skip, because skipping at the end of the text may set the
        // fail bit as well.
        if (in.fail()) continue;
        in >> std::ws;
        // A form must consume the whole text. For "03/05/2024 02:30:00 PM" the first form reads up
        // to the seconds and leaves "PM"; without this test the result would be 02:30 instead of
        // the 14:30 that the second form yields.
        if (!in.eof()) continue;
        local.tm_isdst = -1;  // let the C library decide whether daylight saving applied
        std::time_t t = std::mktime(&local);
        if (t == static_cast<std::time_t>(-1)) continue;
        return std::chrono::system_clock::from_time_t(t);
    }
    return std::nullopt;
}

}  // namespace Corvane::Plugins::Vela
