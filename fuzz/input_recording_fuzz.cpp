// Fuzzes the input recordings --replay reads: a recording or an error naming the line.
#include "app/input_replayer.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    app::InputReplayer replayer;
    std::string error;
    if (!replayer.LoadText("fuzz.rec", fuzz::Text(data, size), error) && error.empty()) __builtin_trap();
    return 0;
}
