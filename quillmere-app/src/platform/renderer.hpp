#pragma once
// Which OpenGL renderers the window tries.
#include <optional>
#include <string>
#include <vector>

namespace qm::platform {

// QUILLMERE_RENDERER chooses the renderers tried, in order: a comma-separated list of
// "gl3" (OpenGL 3.3 core) and "gl2" (OpenGL 2.1); present but empty or unknown means both.
inline constexpr const char* RENDERER_ENV = "QUILLMERE_RENDERER";

enum class Renderer { OpenGL33, OpenGL21 };

// Without the variable: OpenGL 3.3 only, or OpenGL 2.1 only in fallback mode.
std::vector<Renderer> renderer_candidates(const std::optional<std::string>& env_value, bool fallback);
const char* renderer_name(Renderer r);

}  // namespace qm::platform
