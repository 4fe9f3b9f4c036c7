#pragma once
// The start-up splash: opaque until 0.45 s after its first frame, faded out by 0.80 s.
#include <optional>

#include "textures.hpp"

namespace qm::app {

struct Splash {
    std::optional<Texture> icon;
    std::optional<double> start;  // seconds on the monotonic clock, taken at the first draw
};

// 1 up to 0.45 s, then falling linearly to 0 at 0.80 s.
float splash_opacity(double elapsed_seconds);

// Draws over the whole screen; false once the splash is finished (nothing drawn then).
bool draw_splash(Splash& splash, double now_seconds);

}  // namespace qm::app
