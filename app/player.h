// Player: start-up from the command line, the frame loop, the script, and shutdown.
#pragma once

namespace app {

class Player {
public:
    // Returns the process exit code: 0, 1 for a start-up error, 2 for a failed script.
    static int Main(int argc, char** argv);
};

}  // namespace app
