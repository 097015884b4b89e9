// ContentJson: the content files' JSON layout (objects one key a line, arrays of plain values on one
// line) and the number forms the written files use: shortest round-trip decimals, rounding to
// decimal places correctly on the exact binary value, so a written file is the same on every
// machine.
#pragma once

#include <string>

#include "engine/platform/json.h"

namespace puzzle {

class ContentJson {
public:
    ContentJson() = delete;

    // The layout of every written scene: two-space indent, "key": value, ASCII only.
    static std::string Dump(const engine::Json& value, int indent = 0);
    // A number as the content files write it: "0.5", "-0.0", "12.0", "1e-05".
    static std::string Number(double v);
    // A quoted JSON string with non-ASCII characters escaped.
    static std::string Quote(const std::string& s);
    // v rounded to `places` decimals, ties to even on the exact binary value.
    static double Round(double v, int places);
    // printf's "%.Nf".
    static std::string Fixed(double v, int places);
};

}  // namespace puzzle
