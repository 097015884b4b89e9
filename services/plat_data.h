// PlatData: one function switch in the switch-state server's answer.
#pragma once

#include <string>

namespace Corvane {

// The answer's shape, for readers of the protocol; the bridge reads the answer as plain JSON.
struct PlatData {
    std::string status;  // decimal text; "1" turns the function on
};

}  // namespace Corvane
