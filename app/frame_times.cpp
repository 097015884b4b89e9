// FrameTimes: one JSON line per frame from engine::FrameProfile, with what the frame was doing.
#include "app/frame_times.h"

#include <unistd.h>

#include "engine/core/frame_profile.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/json.h"
#include "engine/ui/ui_system.h"

namespace app {
namespace {

// Turns each finished frame into one JSON line of timings, resident memory and a label for what
// was going on. Open creates the output file together with a log sink that notices won levels;
// WriteFrame then reads the last profile, picks a label and writes the line. The script and
// loading labels are process-wide, set through static methods, so setting them takes no FrameTimes
// object.
std::string g_scriptMoment;

// Resident memory in MiB (0 where /proc is not there).
double ResidentMiB() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    // Both numbers count pages, total size first and resident second: 25600 resident pages of 4096
    // bytes give 100.0 MiB.
    long pages = 0, resident = 0;
    int got = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    if (got != 2) return 0;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}
bool g_loading = false;

}  // namespace

// Sees the log line a won level writes, so its frame can be labelled.
struct FrameTimes::WinWatch : engine::LogSink {
    bool won = false;
    void Write(const engine::LogEntry& e) override {
        if (e.text.rfind("LevelComplete", 0) == 0) won = true;
    }
};

FrameTimes::FrameTimes() = default;

FrameTimes::~FrameTimes() {
    // The log must drop the sink before win_ is destroyed, or a later log line would call a dead
    // object.
    if (win_) engine::Log::RemoveSink(win_.get());
    if (file_) std::fclose(file_);
}

bool FrameTimes::Open(const std::string& path, std::string& error) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = "cannot write frame times file '" + path + "'";
        return false;
    }
    win_ = std::make_unique<WinWatch>();
    engine::Log::AddSink(win_.get());
    return true;
}

void FrameTimes::SetScriptMoment(const std::string& moment) { g_scriptMoment = moment; }
void FrameTimes::SetLoading(bool loading) { g_loading = loading; }

void FrameTimes::WriteFrame(int frame) {
    if (!file_) return;
    const engine::FrameProfile::Frame& f = engine::FrameProfile::last();
    std::string moment;
    // The order is a priority: a win hides loading, loading hides a script's moment, and the
    // pointer counts only when none of those apply.
    if (win_->won) moment = "win";
    else if (g_loading) moment = "load";
    else if (!g_scriptMoment.empty()) moment = g_scriptMoment;
    else if (engine::Input::GetMouseButtonDown(0)) {
        engine::Vec3 at = engine::Input::mousePosition();
        // Kept for the release, which is then labelled by where the press began.
        pressOnUi_ = engine::UiSystem::ClaimsPointer({at.x, at.y});
        moment = pressOnUi_ ? "tap" : "press";
    } else if (engine::Input::GetMouseButtonUp(0)) {
        moment = pressOnUi_ ? "tap" : "release";
    } else if (engine::Input::GetMouseButton(0)) {
        moment = "drag";
    }
    win_->won = false;
    std::fprintf(file_, "{\"frame\": %d, \"ms\": %.3f", frame, f.ms);
    for (int p = 0; p < engine::FrameProfile::kPhaseCount; ++p) {
        auto phase = static_cast<engine::FrameProfile::Phase>(p);
        std::fprintf(file_, ", \"%s\": %.3f", engine::FrameProfile::Name(phase), f.phase[p]);
    }
    std::fprintf(file_, ", \"rss_mib\": %.1f", ResidentMiB());
    if (!moment.empty()) std::fprintf(file_, ", \"moment\": \"%s\"", moment.c_str());
    if (!f.rasterised.empty()) std::fprintf(file_, ", \"art\": %s", engine::Json(f.rasterised).dump().c_str());
    std::fputs("}\n", file_);
}

}  // namespace app
