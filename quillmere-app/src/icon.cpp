/*
 * Decodes the embedded PNG into RGBA pixels and hands them to a texture host on request. The span
 * from icon_png borrows the embedded bytes, while a decoded image owns its own copy.
 */
#include "icon.hpp"

#include <stb_image.h>

#include <cstring>

namespace qm::app {

extern const unsigned char QM_ICON_PNG[];
extern const std::size_t QM_ICON_PNG_SIZE;

std::span<const std::uint8_t> icon_png() { return {QM_ICON_PNG, QM_ICON_PNG_SIZE}; }

std::optional<RgbaImage> decode_png(std::span<const std::uint8_t> png) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb_image convert to RGBA whatever the file's own channel count, which the
    // size calculation below relies on.
    stbi_uc* data = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
    if (data == nullptr || w <= 0 || h <= 0) {
        if (data) stbi_image_free(data);
        return std::nullopt;
    }
    RgbaImage img;
    img.width = w;
    img.height = h;
    img.pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return img;
}

std::optional<Texture> load_icon_texture(TextureHost* host) {
    if (host == nullptr) return std::nullopt;
    auto img = decode_png(icon_png());
    if (!img) return std::nullopt;
    return host->create_rgba("quillmere-icon", img->width, img->height, img->pixels);
}

}  // namespace qm::app
