#pragma once
// The program's icon: one embedded PNG for the window, the header bar, Welcome and the splash.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "textures.hpp"

namespace qm::app {

std::span<const std::uint8_t> icon_png();

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4
};

std::optional<RgbaImage> decode_png(std::span<const std::uint8_t> png);

// Decodes the icon and loads it as the texture "quillmere-icon"; none when either fails.
std::optional<Texture> load_icon_texture(TextureHost* host);

}  // namespace qm::app
