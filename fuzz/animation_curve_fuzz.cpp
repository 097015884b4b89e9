// Fuzzes animation curves as content writes them: the reader refuses bad shapes with its
// documented exception, and any curve it accepts evaluates anywhere (even at NaN) to a number
// or NaN, never a crash.
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/anim/animation_curve.h"
#include "engine/platform/json.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    engine::Json j;
    std::string error;
    if (!engine::ParseJson(fuzz::Text(data, size), j, error, 1 << 20)) return 0;
    engine::AnimationCurve curve;
    try {
        curve = j.get<engine::AnimationCurve>();
    } catch (const std::exception&) {
        return 0;  // nlohmann's type_error or the curve's invalid_argument: a refused file
    }
    const float probes[] = {-1e30f, -1, 0, 0.25f, 0.5f, 1, 2, 1e30f, std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (float t : probes) (void)curve.Evaluate(t);
    for (int i = 0; i < curve.length(); ++i) (void)curve.Evaluate(curve[i].time);
    return 0;
}
