#pragma once
// The window, its OpenGL context and the event loop that waits while nothing changes.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app.hpp"
#include "icon.hpp"
#include "platform/renderer.hpp"

namespace qm::platform {

struct WindowOptions {
    std::string title;
    std::string app_id;
    int width = 1280, height = 820;
    int min_width = 900, min_height = 600;
    std::optional<qm::app::RgbaImage> icon;
    std::vector<Renderer> renderers;
    bool remember_geometry = false;
    bool persist_ui_memory = true;
};

// The application as the loop drives it.
class LoopApp {
public:
    virtual ~LoopApp() = default;
    virtual void update(const qm::app::FrameEnv& env) = 0;
    virtual void save(qm::app::Storage& storage) = 0;
    virtual int auto_save_seconds() const = 0;
    virtual std::array<float, 4> clear_color() const = 0;
};

using Creator = std::function<std::unique_ptr<LoopApp>(const qm::app::CreationContext&)>;

struct LoopOutcome {
    std::optional<std::string> window_error;  // none: the loop ended normally
};

// Whether a queued event waits for the next frame: a key or button release whose press came
// earlier in the same batch. ImGui reads key state once per frame, so a tap released before
// that frame would be lost, and a click on both ends of one batch would open a window only in
// the last frame drawn, where ImGui keeps a new window hidden.
bool ends_event_batch(std::uint32_t event_type, bool press_seen_in_batch);

// Exceptions from the application's update pass through (the caller owns the fatal path).
LoopOutcome run_window(const WindowOptions& options, const Creator& creator);

}  // namespace qm::platform
