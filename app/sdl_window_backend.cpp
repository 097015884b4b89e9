// The window backend: an SDL2 window (portrait 540×960 by default, resizable, high-DPI aware)
// showing the software-rendered frame through an accelerated SDL renderer (software renderer
// when no accelerated one exists). Window events feed Input; the size feeds Screen.
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "app/player_backend.h"
#include "app/player_options.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/clipboard.h"
#include "engine/platform/main_loop.h"
#include "engine/platform/sdl_rumble.h"
#include "engine/platform/screen.h"
#include "engine/render/render_system.h"
#include "engine/render/software_render_device.h"

namespace app {
namespace {

// Shows the player in an SDL window and turns SDL events into engine input. Open brings up video,
// window, renderer and device in that order and hands the device to RenderSystem. PumpEvents then
// serves one frame at a time, first holding the frame rate, then draining the event queue into
// Input, Screen and World. Present uploads the pixels the rasteriser changed to a streaming
// texture and shows it. Close takes it all down again, and also serves a half-finished Open and
// the destructor.
constexpr int kDefaultWidth = 540, kDefaultHeight = 960;

// The frame is drawn by the software rasteriser, then uploaded and shown by the SDL renderer.
class WindowDevice : public engine::SoftwareRenderDevice {
public:
    // The renderer is borrowed: the backend owns it and has to keep it alive until this device is
    // gone, as the texture belongs to it.
    WindowDevice(SDL_Renderer* renderer, int w, int h) : SoftwareRenderDevice(w, h), renderer_(renderer) {}
    ~WindowDevice() override {
        if (texture_) SDL_DestroyTexture(texture_);
    }
    void Present() override {
        const uint32_t* px = pixels();
        // TakeChangedRegions stands first so that it runs even when lost_ is set; the other way
        // round, || would skip it and this frame's changes would stay untaken.
        bool whole = TakeChangedRegions(regions_) || lost_;
        lost_ = false;
        if (!texture_ || texW_ != width() || texH_ != height()) {
            whole = true;
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width(), height());
            texW_ = width();
            texH_ = height();
            if (!texture_) {
                if (!reported_) engine::Log::Error(std::string("Cannot create the window texture: ") + SDL_GetError());
                reported_ = true;
                return;
            }
            // The frame's own alpha must not blend it with the cleared background; its pixels
            // replace what is there.
            SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        }
        // Only what the frame changed goes up to the texture.
        if (whole) {
            SDL_UpdateTexture(texture_, nullptr, px, width() * 4);
        } else {
            for (const PixelRect& r : regions_) {
                SDL_Rect area{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
                // The source pointer goes to the rectangle's first pixel within the full frame, so
                // the row pitch stays the frame's, not the rectangle's. At width 540, x0 = 10 and
                // y0 = 2 start 2 * 540 + 10 = 1090 pixels in. x1 and y1 lie just outside the
                // rectangle.
                SDL_UpdateTexture(texture_, &area, px + static_cast<size_t>(r.y0) * width() + r.x0, width() * 4);
            }
        }
        regions_.clear();
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    // The renderer lost its textures' contents (device or targets reset): upload all next time.
    void ContentsLost(bool device) {
        // After a target reset the texture still exists and needs only its pixels again; after a
        // device reset it is of no more use, so it is dropped and Present makes a new one.
        lost_ = true;
        if (device && texture_) {
            SDL_DestroyTexture(texture_);
            texture_ = nullptr;
        }
    }

private:
    bool lost_ = false;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int texW_ = 0, texH_ = 0;
    std::vector<PixelRect> regions_;
    bool reported_ = false;
};

bool MapKey(SDL_Keycode k, engine::KeyCode& out) {
    using engine::KeyCode;
    if (k >= SDLK_a && k <= SDLK_z) {
        // Letters, like the digits below, are mapped by distance, which needs both enums to keep
        // them in one unbroken run: SDLK_c is 2 past SDLK_a, so it becomes KeyCode::A + 2.
        out = static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
        return true;
    }
    if (k >= SDLK_0 && k <= SDLK_9) {
        out = static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
        return true;
    }
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: out = KeyCode::Escape; return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: out = KeyCode::Return; return true;
        case SDLK_SPACE: out = KeyCode::Space; return true;
        case SDLK_BACKSPACE: out = KeyCode::Backspace; return true;
        case SDLK_TAB: out = KeyCode::Tab; return true;
        case SDLK_DELETE: out = KeyCode::Delete; return true;
        case SDLK_UP: out = KeyCode::UpArrow; return true;
        case SDLK_DOWN: out = KeyCode::DownArrow; return true;
        case SDLK_LEFT: out = KeyCode::LeftArrow; return true;
        case SDLK_RIGHT: out = KeyCode::RightArrow; return true;
        case SDLK_LSHIFT: out = KeyCode::LeftShift; return true;
        case SDLK_RSHIFT: out = KeyCode::RightShift; return true;
        case SDLK_LCTRL: out = KeyCode::LeftControl; return true;
        case SDLK_RCTRL: out = KeyCode::RightControl; return true;
        default: return false;
    }
}

// A game controller plays through the keyboard's keys: the d-pad and the left stick are the
// arrows, A is Enter (tap the focused button, or grab), X is Space (grab and let go), B is the
// back key, the shoulders are Tab and Shift+Tab.
bool MapControllerButton(Uint8 button, engine::KeyCode& out) {
    using engine::KeyCode;
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: out = KeyCode::UpArrow; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = KeyCode::DownArrow; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = KeyCode::LeftArrow; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = KeyCode::RightArrow; return true;
        case SDL_CONTROLLER_BUTTON_A:
        case SDL_CONTROLLER_BUTTON_START: out = KeyCode::Return; return true;
        case SDL_CONTROLLER_BUTTON_X: out = KeyCode::Space; return true;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK: out = KeyCode::Escape; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = KeyCode::Tab; return true;
        default: return false;
    }
}

class SdlWindowBackend : public PlayerBackend {
public:
    ~SdlWindowBackend() override { Close(); }

    bool Open(const PlayerOptions& options, std::string& error) override {
#ifdef __linux__
        // Without X11 or Wayland only the console (KMSDRM) can show a window; trying the others
        // just prints their complaints.
        if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY"))
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "KMSDRM");
#endif
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no display available (") + SDL_GetError() + "); run with --headless";
            return false;
        }
        videoInit_ = true;
        // SDL falls back to its invisible drivers when there is no display; a window nobody can
        // see is no window, unless those drivers were asked for by name (SDL_VIDEODRIVER).
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
            !(asked && SDL_strcasecmp(asked, driver) == 0)) {
            error = "no display available; run with --headless";
            Close();
            return false;
        }
        int w = options.windowWidth > 0 ? options.windowWidth : kDefaultWidth;
        int h = options.windowHeight > 0 ? options.windowHeight : kDefaultHeight;
        window_ = SDL_CreateWindow("Pinstring", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            error = std::string("no display available (") + SDL_GetError() + "); run with --headless";
            Close();
            return false;
        }
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            error = std::string("cannot draw into the window (") + SDL_GetError() + "); run with --headless";
            Close();
            return false;
        }
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer_, &info) == 0) {
            vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
            engine::Log::Info(std::string("Window renderer: ") + info.name + (vsync_ ? " (vsync)" : ""));
        }
        SDL_DisplayMode mode;
        if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) == 0 && mode.refresh_rate > 0)
            refreshRate_ = mode.refresh_rate;
        float ddpi = 0;
        if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
            engine::Screen::dpi = ddpi;
        int pw = w, ph = h;
        SDL_GetRendererOutputSize(renderer_, &pw, &ph);
        device_ = std::make_unique<WindowDevice>(renderer_, pw, ph);
        engine::Screen::SetSize(pw, ph);
        engine::RenderSystem::SetDevice(device_.get());
        SDL_StartTextInput();
        engine::Clipboard::SetWriter([](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; });
        // Controllers are optional: without the subsystem the keyboard and mouse still play.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) controllerInit_ = true;
        else engine::Log::Info(std::string("No game controller support: ") + SDL_GetError());
        next_ = std::chrono::steady_clock::now();
        return true;
    }

    bool PumpEvents() override {
        Pace();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: return false;
                case SDL_WINDOWEVENT: OnWindowEvent(e.window); break;
                case SDL_RENDER_TARGETS_RESET: device_->ContentsLost(false); break;
                case SDL_RENDER_DEVICE_RESET: device_->ContentsLost(true); break;
                // SDL copies every touch into mouse events (which == SDL_TOUCH_MOUSEID) and, where
                // asked to, every mouse press into touch events (SDL_MOUSE_TOUCHID): each device is
                // taken from its own events only, so nothing arrives twice.
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                        engine::Input::QueuePointerDown(ToPixels(e.button.x, e.button.y), engine::PointerKind::Mouse);
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                        engine::Input::QueuePointerUp(ToPixels(e.button.x, e.button.y), engine::PointerKind::Mouse);
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which != SDL_TOUCH_MOUSEID)
                        engine::Input::QueuePointerMove(ToPixels(e.motion.x, e.motion.y), engine::PointerKind::Mouse);
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: OnFinger(e.tfinger, e.type); break;
                case SDL_MOUSEWHEEL:
                    // As the system reports it, so a "natural scrolling" setting is kept.
                    engine::Input::QueueScroll({e.wheel.preciseX, e.wheel.preciseY});
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    engine::KeyCode key;
                    if (e.key.repeat || !MapKey(e.key.keysym.sym, key)) break;
                    if (e.type == SDL_KEYDOWN) engine::Input::QueueKeyDown(key);
                    else engine::Input::QueueKeyUp(key);
                    break;
                }
                case SDL_TEXTINPUT: engine::Input::QueueText(e.text.text); break;
                case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); break;
                case SDL_CONTROLLERDEVICEREMOVED: CloseController(e.cdevice.which); break;
                case SDL_CONTROLLERBUTTONDOWN:
                case SDL_CONTROLLERBUTTONUP: {
                    engine::KeyCode key;
                    if (!MapControllerButton(e.cbutton.button, key)) break;
                    if (e.cbutton.button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER) {
                        // Shift+Tab: back through the buttons.
                        if (e.type == SDL_CONTROLLERBUTTONDOWN) engine::Input::QueueKeyDown(engine::KeyCode::LeftShift);
                        else engine::Input::QueueKeyUp(engine::KeyCode::LeftShift);
                    }
                    if (e.type == SDL_CONTROLLERBUTTONDOWN) engine::Input::QueueKeyDown(key);
                    else engine::Input::QueueKeyUp(key);
                    break;
                }
                case SDL_CONTROLLERAXISMOTION: OnStick(e.caxis); break;
                default: break;
            }
        }
        return true;
    }

    void Close() override {
        engine::Clipboard::SetWriter(nullptr);
        if (device_ && engine::RenderSystem::device() == device_.get()) engine::RenderSystem::SetDevice(nullptr);
        device_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        if (window_) {
            SDL_StopTextInput();
            SDL_DestroyWindow(window_);
        }
        window_ = nullptr;
        for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
        controllers_.clear();
        if (controllerInit_) {
            engine::CloseRumbleControllers();
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        }
        controllerInit_ = false;
        if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoInit_ = false;
    }

private:
    // Window points (origin top-left) to drawable pixels (origin bottom-left).
    engine::Vec2 ToPixels(int x, int y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        // Points and pixels differ on high-DPI displays. With a 540×960 window and a 1080×1920
        // device both factors are 2, and point (100, 200) becomes (200, 1920 - 400) = (200, 1520).
        // The max keeps a zero window size from dividing by zero.
        float sx = static_cast<float>(device_->width()) / std::max(1, ww);
        float sy = static_cast<float>(device_->height()) / std::max(1, wh);
        return {x * sx, device_->height() - y * sy};
    }

    // The pointer is one finger: the first one down, until it lifts; other fingers are ignored.
    void OnFinger(const SDL_TouchFingerEvent& f, Uint32 type) {
        if (f.touchId == SDL_MOUSE_TOUCHID) return;  // a mouse press SDL copied; the mouse events carry it
        // Finger positions are fractions of the window, origin top-left.
        const engine::Vec2 pixel{f.x * static_cast<float>(device_->width()), (1.0f - f.y) * static_cast<float>(device_->height())};
        if (type == SDL_FINGERDOWN) {
            if (finger_) return;
            finger_ = true;
            fingerId_ = f.fingerId;
            engine::Input::QueuePointerDown(pixel, engine::PointerKind::Touch);
            return;
        }
        if (!finger_ || f.fingerId != fingerId_) return;
        if (type == SDL_FINGERMOTION) {
            engine::Input::QueuePointerMove(pixel, engine::PointerKind::Touch);
        } else {
            finger_ = false;
            engine::Input::QueuePointerUp(pixel, engine::PointerKind::Touch);
        }
    }

    void OpenController(int deviceIndex) {
        if (!SDL_IsGameController(deviceIndex)) return;
        if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) {
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            // Opening a controller that is already open returns the same handle with one more
            // reference; closing it here gives that one back and leaves the stored handle open.
            if (controllers_.count(id)) SDL_GameControllerClose(c);
            else controllers_[id] = c;
        }
    }
    void CloseController(SDL_JoystickID id) {
        auto it = controllers_.find(id);
        if (it == controllers_.end()) return;
        SDL_GameControllerClose(it->second);
        controllers_.erase(it);
    }

    // The left stick as arrow keys: pressed past half way, let go under a third (so a stick
    // resting near the threshold does not chatter).
    void OnStick(const SDL_ControllerAxisEvent& a) {
        const bool horizontal = a.axis == SDL_CONTROLLER_AXIS_LEFTX;
        if (!horizontal && a.axis != SDL_CONTROLLER_AXIS_LEFTY) return;
        const float v = a.value / 32767.0f;
        int& held = horizontal ? stickX_ : stickY_;  // -1, 0, 1
        // `now` starts from the held state, so the band between a third and a half changes
        // nothing: at 0.4 a pressed arrow stays down and a free one stays up. At 0.3 a pressed one
        // is let go.
        int now = held;
        if (v > 0.5f) now = 1;
        else if (v < -0.5f) now = -1;
        else if (std::abs(v) < 0.33f) now = 0;
        if (now == held) return;
        // SDL's y axis points down; ours up.
        const engine::KeyCode negative = horizontal ? engine::KeyCode::LeftArrow : engine::KeyCode::UpArrow;
        const engine::KeyCode positive = horizontal ? engine::KeyCode::RightArrow : engine::KeyCode::DownArrow;
        // Release comes before press, so a flick from full left to full right between two events
        // sends Left up, then Right down, and the two are not held together.
        if (held != 0) engine::Input::QueueKeyUp(held < 0 ? negative : positive);
        if (now != 0) engine::Input::QueueKeyDown(now < 0 ? negative : positive);
        held = now;
    }

    void OnWindowEvent(const SDL_WindowEvent& w) {
        switch (w.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED: {
                int pw = 0, ph = 0;
                SDL_GetRendererOutputSize(renderer_, &pw, &ph);
                // A size of zero is ignored and the last one stays. Device and Screen change
                // together, so pointer positions, which are scaled by the device, match what
                // Screen says; the texture follows in the next Present.
                if (pw > 0 && ph > 0) {
                    device_->Resize(pw, ph);
                    engine::Screen::SetSize(pw, ph);
                }
                break;
            }
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_FOCUS_LOST: {
                bool focused = w.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                if (engine::Application::isFocused != focused) {
                    engine::Application::isFocused = focused;
                    engine::World::Get().BroadcastApplicationFocus(focused);
                }
                break;
            }
            case SDL_WINDOWEVENT_MINIMIZED:
                // The assignment in the argument both stores the state and sends it. Because of
                // the test, minimising twice sends one pause, and the SHOWN event of a new window
                // sends no resume.
                if (!paused_) engine::World::Get().BroadcastApplicationPause(paused_ = true);
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
                if (paused_) engine::World::Get().BroadcastApplicationPause(paused_ = false);
                break;
            default: break;
        }
    }

    // Holds frames to Application::targetFrameRate (the display's rate by default). With vsync
    // the display paces and this only caps the rate a little above it, so a driver that claims
    // vsync without waiting cannot spin the CPU, and the two clocks never fight.
    void Pace() {
        if (engine::MainLoop::pacedByHost()) return;  // a browser page: the browser paces
        int target = engine::Application::targetFrameRate;
        double fps;
        if (target > 0) fps = vsync_ && target >= refreshRate_ * 0.95 ? refreshRate_ * 1.05 : target;
        else fps = vsync_ ? refreshRate_ * 1.05 : refreshRate_;
        auto step = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / fps));
        next_ += step;
        auto now = std::chrono::steady_clock::now();
        if (next_ > now) std::this_thread::sleep_until(next_);
        else next_ = now;  // late: do not try to catch up
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<WindowDevice> device_;
    bool videoInit_ = false;
    bool controllerInit_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    int stickX_ = 0, stickY_ = 0;
    bool vsync_ = false;
    bool finger_ = false;       // a finger is down and works the pointer
    SDL_FingerID fingerId_ = 0;
    bool paused_ = false;
    double refreshRate_ = 60;
    std::chrono::steady_clock::time_point next_;
};

// The constructor hands PlayerBackend a factory before main runs, so the backend class can stay
// private to this file, and nothing of SDL starts until Open.
struct Registrar {
    Registrar() {
        PlayerBackend::RegisterWindow([] { return std::unique_ptr<PlayerBackend>(new SdlWindowBackend()); });
    }
};
Registrar g_registrar;

}  // namespace
}  // namespace app
