/*
 * Opens an SDL window with the first OpenGL renderer that works, sets up ImGui on it and runs the
 * application until the window is closed. Each round of the loop gathers a batch of events, saves
 * if the time has come, and draws a frame if one is due. Events, settling frames and the repaint
 * requests left by the last frame decide when the next one is drawn; otherwise the loop sleeps.
 * Stored geometry and ImGui settings are applied before the first frame, and teardown runs after a
 * final save.
 */
#include "platform/window.hpp"

#include <SDL.h>
#include <SDL_opengl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl2.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <sstream>

#include "keys.hpp"
#include "platform/json_storage.hpp"
#include "platform/paths.hpp"
#include "repaint.hpp"
#include "ui/fonts.hpp"


namespace qm::platform {

static_assert(qm::app::KEY_DIGIT_1 == SDL_SCANCODE_1 && qm::app::KEY_DIGIT_0 == SDL_SCANCODE_0 &&
                  qm::app::KEY_F1 == SDL_SCANCODE_F1,
              "shortcut keys are SDL scancodes");

namespace {

constexpr const char* WINDOW_KEY = "window";
constexpr const char* IMGUI_INI_KEY = "imgui.ini";

// The OpenGL texture name travels inside the ImTextureID as an integer, so no table is kept. Both
// methods need the window's context to be current.
class GlTextures final : public qm::app::TextureHost {
public:
    std::optional<qm::app::Texture> create_rgba(std::string_view, int w, int h,
                                                std::span<const std::uint8_t> rgba) override {
        // The sizes are widened before multiplying, so a large image can't overflow int. A 2 by 2
        // image needs at least 16 bytes.
        if (w <= 0 || h <= 0 || rgba.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) {
            return std::nullopt;
        }
        GLuint tex = 0;
        glGenTextures(1, &tex);
        if (tex == 0) return std::nullopt;
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return qm::app::Texture{reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(tex)), w, h};
    }
    void destroy(const qm::app::Texture& t) override {
        const GLuint tex = static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(t.id));
        glDeleteTextures(1, &tex);
    }
};

struct GlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    Renderer renderer = Renderer::OpenGL33;
};

// On failure the error text is set and nothing stays open, so the caller can go on to the next
// renderer. On success the caller owns both the window and the context.
std::optional<GlWindow> open_window(const WindowOptions& o, Renderer r, std::string& error) {
    // Attributes outlive a failed attempt: without the reset, a 2.1 try after a 3.3 one would
    // still ask for a core profile. They must be set before the window is created.
    SDL_GL_ResetAttributes();
    if (r == Renderer::OpenGL33) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    GlWindow w;
    w.renderer = r;
    w.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!w.window) {
        error = SDL_GetError();
        return std::nullopt;
    }
    w.context = SDL_GL_CreateContext(w.window);
    if (!w.context) {
        error = SDL_GetError();
        SDL_DestroyWindow(w.window);
        return std::nullopt;
    }
    SDL_GL_MakeCurrent(w.window, w.context);
    return w;
}

void set_icon(SDL_Window* window, const qm::app::RgbaImage& icon) {
    // The surface borrows the icon's pixels, with rows of width times 4 bytes; freeing the surface
    // leaves the pixels alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(icon.pixels.data()), icon.width,
                                                        icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    SDL_SetWindowIcon(window, s);
    SDL_FreeSurface(s);
}

// Reads the four numbers geometry_text writes, such as "40 60 1280 820". Text with fewer numbers
// changes nothing. A size outside the limits is skipped, but the position is still applied.
void restore_geometry(SDL_Window* window, const std::string& text, const WindowOptions& o) {
    std::istringstream in(text);
    int x = 0, y = 0, w = 0, h = 0;
    if (!(in >> x >> y >> w >> h)) return;
    if (w >= o.min_width && h >= o.min_height && w <= 16384 && h <= 16384) SDL_SetWindowSize(window, w, h);
    SDL_SetWindowPosition(window, x, y);
}

std::string geometry_text(SDL_Window* window) {
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " + std::to_string(h);
}

float display_scale(SDL_Window* window) {
    float ddpi = 0.0f;
    // A negative index means the display is unknown, so the first display is used.
    const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
    if (SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0 || ddpi <= 0.0f) return 1.0f;
    // 96 dots per inch count as scale 1, so 144 gives 1.5. A display of 384 would give 4 and is
    // held to 3.
    return std::clamp(ddpi / 96.0f, 1.0f, 3.0f);
}

// The steady clock keeps the save and frame deadlines unaffected by changes to the system time.
double monotonic_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// The release isn't matched to its own key or button: after any press in the batch, the first
// release of either kind ends it.
bool ends_event_batch(std::uint32_t event_type, bool press_seen_in_batch) {
    return press_seen_in_batch && (event_type == SDL_KEYUP || event_type == SDL_MOUSEBUTTONUP);
}

LoopOutcome run_window(const WindowOptions& o, const Creator& creator) {
    // The hints are set before SDL_Init so that the video driver finds them when it starts.
    SDL_SetHint("SDL_VIDEO_X11_WMCLASS", o.app_id.c_str());
    SDL_SetHint("SDL_VIDEO_WAYLAND_WMCLASS", o.app_id.c_str());
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        return {std::string("the video system could not start: ") + SDL_GetError()};
    }
    std::optional<GlWindow> win;
    std::string errors;
    // The first renderer that opens wins. Failures are gathered into one text, such as "OpenGL
    // 3.3: reason; OpenGL 2.1: reason", which is reported only if none opens.
    for (Renderer r : o.renderers) {
        std::string err;
        win = open_window(o, r, err);
        if (win) break;
        if (!errors.empty()) errors += "; ";
        errors += std::string(renderer_name(r)) + ": " + err;
    }
    if (!win) {
        SDL_Quit();
        return {errors.empty() ? std::string("no renderer to try") : errors};
    }
    // Swapping in step with the display paces the loop while the application asks for continuous
    // repaints, where the driver supports it.
    SDL_GL_SetSwapInterval(1);
    SDL_SetWindowMinimumSize(win->window, o.min_width, o.min_height);
    if (o.icon) set_icon(win->window, *o.icon);

    std::unique_ptr<JsonStorage> storage;
    // Without a data directory storage stays null, and the program runs without loading or saving.
    if (auto dir = app_data_dir()) storage = std::make_unique<JsonStorage>(*dir / STORAGE_FILE_NAME);
    if (storage && o.remember_geometry) {
        if (auto g = storage->get_string(WINDOW_KEY)) restore_geometry(win->window, *g, o);
    }

    IMGUI_CHECKVERSION();
    ImGuiContext* imgui = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // kept in the storage file instead
    if (storage && o.persist_ui_memory) {
        // The settings must be loaded before the first NewFrame, so windows appear at their
        // remembered places.
        if (auto ini = storage->get_string(IMGUI_INI_KEY)) ImGui::LoadIniSettingsFromMemory(ini->data(), ini->size());
    }
    qm::ui::load_fonts(display_scale(win->window));

    ImGui_ImplSDL2_InitForOpenGL(win->window, win->context);
    const bool gl3 = win->renderer == Renderer::OpenGL33;
    if (gl3) {
        ImGui_ImplOpenGL3_Init("#version 330 core");
    } else {
        ImGui_ImplOpenGL2_Init();
    }

    GlTextures textures;
    qm::app::CreationContext ctx{storage.get(), imgui, &textures};
    std::unique_ptr<LoopApp> app = creator(ctx);

    // Application state, geometry and ImGui settings go into the same storage object first, so one
    // flush writes them together.
    auto save_all = [&] {
        if (!storage) return;
        app->save(*storage);
        if (o.remember_geometry) storage->set_string(WINDOW_KEY, geometry_text(win->window));
        if (o.persist_ui_memory) {
            std::size_t n = 0;
            const char* ini = ImGui::SaveIniSettingsToMemory(&n);
            // ImGui owns the returned buffer, so its text is copied.
            storage->set_string(IMGUI_INI_KEY, std::string(ini, n));
        }
        storage->flush();
    };

    double next_save = monotonic_seconds() + app->auto_save_seconds();
    double next_frame = 0.0;  // draw at once
    int settle_frames = 2;    // ImGui settles layout and hover one frame after a change
    bool was_repainting = false;
    std::optional<SDL_Event> held_release;
    bool running = true;
    while (running) {
        const double now = monotonic_seconds();
        const bool frame_due = settle_frames > 0 || now >= next_frame;
        SDL_Event ev;
        bool got = false;
        // The held release opens the new batch. No press has been seen in it yet, so this time the
        // release is handled.
        if (held_release) {
            ev = *held_release;
            held_release.reset();
            got = true;
        } else if (frame_due) {
            // A due frame must not wait for input, so events are only polled here.
            got = SDL_PollEvent(&ev) != 0;
        } else {
            const double wake = std::min(next_frame, next_save);
            // The wait ends at the earlier of the two deadlines: 0.25 seconds left gives 250 ms.
            // The lower bound of 1 ms avoids a zero or negative timeout, and the upper one keeps
            // the wait to a minute.
            const int ms = static_cast<int>(std::clamp((wake - now) * 1000.0, 1.0, 1000.0 * 60));
            got = SDL_WaitEventTimeout(&ev, ms) != 0;
        }
        bool pressed_in_batch = false;
        while (got) {
            // For a press and release queued together, the press is processed, the release is held
            // and a frame is drawn; the release then starts the next round.
            if (ends_event_batch(ev.type, pressed_in_batch)) {
                held_release = ev;  // handled after one frame has seen the press
                settle_frames = 2;
                break;
            }
            if (ev.type == SDL_KEYDOWN || ev.type == SDL_MOUSEBUTTONDOWN) pressed_in_batch = true;
            ImGui_ImplSDL2_ProcessEvent(&ev);
            if (ev.type == SDL_QUIT) running = false;
            if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE &&
                ev.window.windowID == SDL_GetWindowID(win->window)) {
                running = false;
            }
            settle_frames = 2;
            got = SDL_PollEvent(&ev) != 0;
        }
        if (!running) break;

        const double t = monotonic_seconds();
        // Saving comes before the check that skips drawing, so automatic saves also happen while
        // the window is idle.
        if (t >= next_save) {
            save_all();
            next_save = t + app->auto_save_seconds();
        }
        // The wait may have ended for a save or at its one-minute limit, with no frame due yet.
        if (settle_frames == 0 && t < next_frame) continue;
        if (settle_frames > 0) --settle_frames;

        // Both backends must start their frame before ImGui::NewFrame, which uses the display size
        // and input they supply.
        if (gl3) {
            ImGui_ImplOpenGL3_NewFrame();
        } else {
            ImGui_ImplOpenGL2_NewFrame();
        }
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        app->update(qm::app::FrameEnv{&textures, t});
        ImGui::Render();
        int w = 0, h = 0;
        // On high-density displays the drawable has more pixels than the window has units, and the
        // viewport is measured in pixels.
        SDL_GL_GetDrawableSize(win->window, &w, &h);
        glViewport(0, 0, w, h);
        const auto c = app->clear_color();
        glClearColor(c[0], c[1], c[2], c[3]);
        glClear(GL_COLOR_BUFFER_BIT);
        if (gl3) {
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        } else {
            ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
        }
        SDL_GL_SwapWindow(win->window);

        // Taken after update, so requests made while drawing count, and cleared so they don't
        // carry over to the next frame.
        const qm::app::RepaintRequests req = qm::app::take_repaint_requests();
        const double after = monotonic_seconds();
        // A frame that stops asking for repaints (a job's result just arrived) changed what
        // is shown: give ImGui its settling frames before going idle, as after an event.
        if (!req.now && was_repainting) settle_frames = std::max(settle_frames, 2);
        was_repainting = req.now;
        if (req.now) {
            // This time has already passed at the next round, so the loop polls and draws without
            // sleeping.
            next_frame = after;
        } else if (req.after_ms) {
            next_frame = after + *req.after_ms / 1000.0;
        } else {
            next_frame = after + 3600.0;  // idle: wait for input
        }
    }

    // The last save needs the application, the window and the ImGui context, so it comes before
    // any of them is destroyed.
    save_all();
    // The application goes first, while the OpenGL context still exists and it can still destroy
    // its textures. The rest follows in reverse order of creation.
    app.reset();
    if (gl3) {
        ImGui_ImplOpenGL3_Shutdown();
    } else {
        ImGui_ImplOpenGL2_Shutdown();
    }
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(imgui);
    SDL_GL_DeleteContext(win->context);
    SDL_DestroyWindow(win->window);
    SDL_Quit();
    return {};
}

}  // namespace qm::platform
