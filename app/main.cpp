// pinstring: the game, and its board commands.
#include "app/player.h"
#include "app/puzzle_tool.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Rasters and frame buffers are megabytes each and come and go with screens and levels: each
    // gets a mapping of its own, given back to the system when freed, instead of a heap that
    // only grows (the allocator would otherwise raise this threshold after the first free).
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    if (int status = 0; app::PuzzleTool::Run(argc, argv, status)) return status;
    return app::Player::Main(argc, argv);
}
