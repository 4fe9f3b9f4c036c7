#pragma once
// Textures the shell asks the renderer for; null host (headless) makes none.
#include <imgui.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace qm::app {

struct Texture {
    ImTextureID id = nullptr;
    int width = 0;
    int height = 0;
};

class TextureHost {
public:
    virtual ~TextureHost() = default;
    virtual std::optional<Texture> create_rgba(std::string_view name, int width, int height,
                                               std::span<const std::uint8_t> rgba) = 0;
    virtual void destroy(const Texture& texture) = 0;
};

}  // namespace qm::app
