// Screen: the size of what the game draws into, in pixels (the window, or the off-screen target).
#pragma once

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(float px, float py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    bool operator==(const Rect&) const = default;
};

struct Screen {
    static inline int width = 1080;
    static inline int height = 1920;
    static inline float dpi = 160;
    // The part of the screen clear of notches and rounded corners, origin bottom-left.
    static inline Rect safeArea{0, 0, 1080, 1920};
    static void SetSize(int w, int h) {
        width = w;
        height = h;
        safeArea = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    }
};

}  // namespace engine
