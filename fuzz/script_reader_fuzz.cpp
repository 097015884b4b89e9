// Fuzzes the scenario script reader: lines, quotes, comments and number arguments. Commands are
// not run (they write files and drive the game); what is fuzzed is everything before that.
#include <cmath>

#include "app/script_runner.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::Text(data, size);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        for (const std::string& word : app::ScriptRunner::Words(text.substr(start, end - start))) {
            float f = 0;
            int i = 0;
            std::string error;
            if (app::ScriptRunner::ParseFloat(word, f, error) && !std::isfinite(f)) __builtin_trap();
            (void)app::ScriptRunner::ParseInt(word, i, error);
        }
        start = end + 1;
    }
    return 0;
}
