// Fuzzes the rate-us data file as content: a list of satisfaction levels, or an error.
#include "fuzz/fuzz_support.h"
#include "services/rate_us_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    fuzz::WriteContent("rate_us.json", fuzz::Text(data, size));
    if (auto rateUs = Corvane::RateUsData::Load("rate_us.json")) {
        for (int32_t level : {-1, 0, 5, 25, 255, 1 << 30}) {
            (void)rateUs->IsSatisfactionPoint(level);
            (void)rateUs->IsFirstStasifactionPoint(level);
        }
    }
    return 0;
}
