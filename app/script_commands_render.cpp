// Script commands of the renderer: `screenshot FILE` writes the current frame as a PNG.
#include <vector>

#include "app/script_runner.h"
#include "engine/core/log.h"
#include "engine/render/render_system.h"

namespace app {
namespace {

struct RenderCommands {
    RenderCommands() {
        ScriptRunner::RegisterCommand("screenshot", [](const std::vector<std::string>& a, ScriptRunner&, std::string& e) {
            if (a.size() != 1 || a[0].empty()) {
                e = "usage: screenshot FILE";
                return false;
            }
            engine::RenderDevice* device = engine::RenderSystem::device();
            if (!device) {
                e = "screenshot: nothing is drawn in this run (no window or headless target)";
                return false;
            }
            // Before the first frame, or when frames are drawn on demand, draw the last one now.
            if (!engine::RenderSystem::hasCurrentFrame()) engine::RenderSystem::RenderFrame(*device);
            if (!device->SavePng(a[0], e)) {
                e = "screenshot: " + e;
                return false;
            }
            engine::Log::Info("Screenshot " + a[0] + " (" + std::to_string(device->width()) + "x" +
                              std::to_string(device->height()) + ")");
            return true;
        });
    }
};
RenderCommands g_commands;

}  // namespace
}  // namespace app
