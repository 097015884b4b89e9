// ServerData: the switch-state server's answer object.
#pragma once

#include <map>
#include <string>

#include "services/plat_data.h"

namespace Corvane {

// The answer's shape, for readers of the protocol; the bridge reads the answer as plain JSON and
// uses only status, data and each entry's status.
struct ServerData {
    std::string gameid;
    std::string gamename;
    std::string platid;
    std::string platname;
    std::string status;                    // decimal text; "1" means the channel's ads are on
    std::map<std::string, PlatData> data;  // function code ("1002", "1011", "1014") to its switch
    std::string Versionnumber;
};

}  // namespace Corvane
