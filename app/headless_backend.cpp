// The headless backend: an off-screen software target the size of the screen (--window WxH,
// default 1080×1920). No display is needed. Frames are drawn only when a screenshot needs them,
// or every frame with --draw-every-frame.
#include <memory>

#include "app/player_backend.h"
#include "app/player_options.h"
#include "engine/platform/screen.h"
#include "engine/render/render_device.h"
#include "engine/render/render_system.h"

namespace app {
namespace {

class HeadlessBackend : public PlayerBackend {
public:
    bool Open(const PlayerOptions& options, std::string& error) override {
        int w = options.windowWidth > 0 ? options.windowWidth : engine::Screen::width;
        int h = options.windowHeight > 0 ? options.windowHeight : engine::Screen::height;
        if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > 16384LL * 16384LL) {
            error = "bad --window size";
            return false;
        }
        engine::Screen::SetSize(w, h);
        device_ = engine::RenderDevice::CreateOffscreen(w, h);
        engine::RenderSystem::SetDevice(device_.get());
        engine::RenderSystem::SetDrawEveryFrame(options.drawEveryFrame);
        return true;
    }
    bool PumpEvents() override {
        // Content may change the screen size (tests of tall screens): the target follows.
        if (device_ && (device_->width() != engine::Screen::width || device_->height() != engine::Screen::height) &&
            engine::Screen::width > 0 && engine::Screen::height > 0)
            device_->Resize(engine::Screen::width, engine::Screen::height);
        return true;
    }
    void Close() override {
        if (engine::RenderSystem::device() == device_.get()) {
            engine::RenderSystem::SetDevice(nullptr);
            engine::RenderSystem::SetDrawEveryFrame(true);
        }
        device_.reset();
    }
    ~HeadlessBackend() override { Close(); }

private:
    std::unique_ptr<engine::RenderDevice> device_;
};

struct Registrar {
    Registrar() {
        PlayerBackend::RegisterHeadless([] { return std::unique_ptr<PlayerBackend>(new HeadlessBackend()); });
    }
};
Registrar g_registrar;

}  // namespace
}  // namespace app
