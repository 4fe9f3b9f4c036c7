/*
 * Checks a string store kept as a JSON file, the choice of OpenGL versions to try, and the rule
 * that splits queued input events into frames. The store is tested by reopening its file, so the
 * values compared come from disk.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/json_storage.hpp"
#include "platform/renderer.hpp"
#include "platform/window.hpp"
#include "test_support.hpp"

using namespace qm::platform;

TEST(JsonStorage, RoundTripAndBadFiles) {
    qm::test::TempDir dir;
    // The sub folder doesn't exist yet, so flush has to make it.
    const auto file = dir.path() / "sub" / STORAGE_FILE_NAME;
    {
        JsonStorage s(file);
        EXPECT_FALSE(s.get_string("quillmere-state-v1"));
        s.set_string("quillmere-state-v1", "(tab:\"nt\")");
        // 26 bytes: 20 before the embedded zero, the zero, tail, and the literal's own closing
        // zero.
        s.set_string("imgui.ini", std::string("[Window][x]\nPos=1,2\n\0tail", 26));
        ASSERT_TRUE(s.flush());
    }
    JsonStorage back(file);
    EXPECT_EQ(back.get_string("quillmere-state-v1"), "(tab:\"nt\")");
    EXPECT_EQ(back.get_string("imgui.ini"), std::string("[Window][x]\nPos=1,2\n\0tail", 26));

    // A damaged file reads as an empty store. The last text is valid JSON, but its value is a
    // number, so get_string gives nothing for it.
    for (const char* bad : {"", "{", "[1,2]", "not json", "{\"a\": 1}"}) {
        qm::test::write_file(file, bad);
        JsonStorage s(file);
        EXPECT_FALSE(s.get_string("a")) << bad;
        EXPECT_FALSE(s.get_string("quillmere-state-v1")) << bad;
    }
}

// A save that dies before the new file is in place leaves the previous record whole.
TEST(JsonStorage, InterruptedSaveKeepsPreviousFile) {
    qm::test::TempDir dir;
    const auto file = dir.path() / STORAGE_FILE_NAME;
    ASSERT_TRUE(write_file_atomically(file, "{\"k\": \"old\"}"));
    // The callback runs before the new file takes the old one's place, and its exception comes
    // back as a plain false.
    EXPECT_FALSE(write_file_atomically(file, "{\"k\": \"new, half-writ", [] { throw std::runtime_error("crash"); }));
    EXPECT_EQ(qm::test::read_file(file), "{\"k\": \"old\"}");
    // No temporary file is left behind, and a stale one from a real crash is ignored.
    std::size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
    qm::test::write_file(dir.path() / "storage.json.tmp-1-0", "{\"k\": \"ne");
    EXPECT_EQ(JsonStorage(file).get_string("k"), "old");

    // The stale temporary file is still in the folder here and must not stop a new save.
    JsonStorage s(file);
    s.set_string("k", "newer");
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(JsonStorage(file).get_string("k"), "newer");
}

TEST(Renderer, Candidates) {
    using R = Renderer;
    struct Case {
        std::optional<std::string> env;
        bool fallback;
        std::vector<R> expect;
    };
    // With no variable set, the fallback flag alone picks one renderer. Once it is set, the flag
    // has no effect: known names are tried in the order given, each once, and an empty or unknown
    // value gives both, newest first.
    const Case cases[] = {
        {std::nullopt, false, {R::OpenGL33}},
        {std::nullopt, true, {R::OpenGL21}},
        {"", false, {R::OpenGL33, R::OpenGL21}},
        {"", true, {R::OpenGL33, R::OpenGL21}},
        {"gl2", false, {R::OpenGL21}},
        {"gl3", true, {R::OpenGL33}},
        {"gl2,gl3", false, {R::OpenGL21, R::OpenGL33}},
        {"vulkan", false, {R::OpenGL33, R::OpenGL21}},
        {"gl3,gl3", false, {R::OpenGL33}},
    };
    for (const Case& c : cases) EXPECT_EQ(renderer_candidates(c.env, c.fallback), c.expect) << c.env.value_or("<unset>");
}

// How many queued events the loop hands to ImGui before it draws the next frame: a release
// waits when its press is in the same batch, so every press is seen down for one frame.
TEST(EventLoop, ReleaseWaitsForAFrameAfterItsPress) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> queued;
        std::size_t before_frame;
    };
    const Case cases[] = {
        {"F1 tapped within one frame", {SDL_KEYDOWN, SDL_KEYUP}, 1},
        {"quick click", {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEMOTION}, 2},
        {"Ctrl held, digit tapped", {SDL_KEYDOWN, SDL_KEYDOWN, SDL_TEXTINPUT, SDL_KEYUP, SDL_KEYUP}, 3},
        {"release of an earlier press", {SDL_KEYUP, SDL_MOUSEBUTTONUP, SDL_MOUSEMOTION}, 3},
        {"release, then a new click", {SDL_MOUSEBUTTONUP, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}, 2},
        {"presses only", {SDL_KEYDOWN, SDL_MOUSEBUTTONDOWN, SDL_MOUSEWHEEL}, 3},
    };
    for (const Case& c : cases) {
        std::size_t handled = 0;
        bool pressed = false;
        for (std::uint32_t type : c.queued) {
            // Asked before the event is counted, so a release that ends the batch stays queued.
            // For the quick click, motion and press are handled and the release stops the loop at
            // 2; a release with no press before it in the batch passes.
            if (ends_event_batch(type, pressed)) break;
            pressed = pressed || type == SDL_KEYDOWN || type == SDL_MOUSEBUTTONDOWN;
            ++handled;
        }
        EXPECT_EQ(handled, c.before_frame) << c.name;
    }
}
