/*
 * Turns the renderer setting into an ordered list of renderers to try, and gives each its display
 * name.
 */
#include "platform/renderer.hpp"

#include <algorithm>
#include <sstream>

namespace qm::platform {

std::vector<Renderer> renderer_candidates(const std::optional<std::string>& env_value, bool fallback) {
    if (!env_value) return {fallback ? Renderer::OpenGL21 : Renderer::OpenGL33};
    std::vector<Renderer> out;
    std::stringstream ss(*env_value);
    std::string word;
    while (std::getline(ss, word, ',')) {
        Renderer r;
        if (word == "gl3") {
            r = Renderer::OpenGL33;
        } else if (word == "gl2") {
            r = Renderer::OpenGL21;
        } else {
            continue;
        }
        // A repeated word keeps its first place: "gl2,gl3,gl2" gives OpenGL 2.1, then 3.3. Words
        // must match exactly, so a blank after a comma makes the word unknown.
        if (std::find(out.begin(), out.end(), r) == out.end()) out.push_back(r);
    }
    if (out.empty()) out = {Renderer::OpenGL33, Renderer::OpenGL21};
    return out;
}

const char* renderer_name(Renderer r) { return r == Renderer::OpenGL33 ? "OpenGL 3.3" : "OpenGL 2.1"; }

}  // namespace qm::platform
