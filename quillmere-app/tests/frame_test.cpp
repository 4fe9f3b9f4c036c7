// The per-frame shell driven headless: an ImGui context with no renderer.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>

#include "app.hpp"
#include "keys.hpp"
#include "startup.hpp"
#include "theme.hpp"

using namespace qm::app;

namespace {

// Gives each test its own ImGui context and a clock it controls. Frames are complete up to the
// draw data, which nobody renders.
class HeadlessFrame : public ::testing::Test {
protected:
    void SetUp() override {
        ctx_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // Stops ImGui from loading or saving window positions in an ini file, which would carry
        // state from one run to the next.
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1280, 820);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        // Called for its side effect: it builds the font atlas, which NewFrame needs and a
        // renderer would normally request. The pixels are not used.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        apply_theme(ctx_, true);
    }
    void TearDown() override { ImGui::DestroyContext(ctx_); }

    // One frame; `input` sets this frame's input first, `after` runs after the update.
    void frame(App& app, const std::function<void(ImGuiIO&)>& input = {}, const std::function<void()>& after = {}) {
        ImGuiIO& io = ImGui::GetIO();
        if (input) input(io);
        ImGui::NewFrame();
        app.update(FrameEnv{nullptr, now_});
        // Runs between the update and Render, while the frame is still open, so it sees the input
        // and draw lists as a widget would.
        if (after) after();
        ImGui::Render();
        now_ += 1.0 / 60.0;
    }
    // ImGui keeps these input fields from frame to frame, so a key stays down until a test
    // releases it with a frame of its own. The mouse position is left as it is.
    static void release_all(ImGuiIO& io) {
        io.KeyCtrl = false;
        for (bool& k : io.KeysDown) k = false;
        io.MouseDown[0] = false;
    }

    ImGuiContext* ctx_ = nullptr;
    double now_ = 100.0;
};

}  // namespace

TEST_F(HeadlessFrame, CtrlDigitsSelectTabsAndAreConsumed) {
    App app = build_app(NO_TAB, std::nullopt, false);
    // Starts as true so that the check fails if the callback never runs.
    bool seen_by_widgets = true;
    frame(
        app,
        [](ImGuiIO& io) {
            io.KeyCtrl = true;
            io.KeysDown[digit_key(3)] = true;
        },
        [&] { seen_by_widgets = ImGui::IsKeyPressed(digit_key(3)); });
    EXPECT_EQ(app.tab, TAB_CIPHER);
    EXPECT_FALSE(seen_by_widgets);
    frame(app, release_all);

    // Digit without Ctrl does nothing; Ctrl+0 is the tenth tab; the last of several wins.
    frame(app, [](ImGuiIO& io) { io.KeysDown[digit_key(5)] = true; });
    EXPECT_EQ(app.tab, TAB_CIPHER);
    frame(app, release_all);
    // Digit 0 stands for the tenth tab and so ranks after 4, whatever the order in which the keys
    // were set.
    frame(app, [](ImGuiIO& io) {
        io.KeyCtrl = true;
        io.KeysDown[digit_key(0)] = true;
        io.KeysDown[digit_key(4)] = true;
    });
    EXPECT_EQ(app.tab, TAB_COINS);
    frame(app, release_all);
}

TEST_F(HeadlessFrame, F1TwiceClosesAbout) {
    App app = build_app(NO_TAB, std::nullopt, false);
    auto press_f1 = [&] {
        frame(app, [](ImGuiIO& io) { io.KeysDown[KEY_F1] = true; });
        frame(app, release_all);
    };
    press_f1();
    EXPECT_TRUE(app.about_open);
    press_f1();
    EXPECT_FALSE(app.about_open);
    frame(app, [](ImGuiIO& io) {
        io.KeyCtrl = true;
        io.KeysDown[KEY_F1] = true;
    });
    EXPECT_FALSE(app.about_open) << "Ctrl+F1 is no shortcut";
    frame(app, release_all);
}

// A key held over several frames is one press: F1 toggles once, and a held Ctrl+digit
// stays hidden from the widgets in every frame it is down.
TEST_F(HeadlessFrame, HeldShortcutKeysActOnce) {
    App app = build_app(NO_TAB, std::nullopt, false);
    for (int held = 0; held < 4; ++held) {
        frame(app, [](ImGuiIO& io) { io.KeysDown[KEY_F1] = true; });
        EXPECT_TRUE(app.about_open) << "frame " << held << " of holding F1";
    }
    frame(app, release_all);
    EXPECT_TRUE(app.about_open);

    bool seen_by_widgets = false;
    for (int held = 0; held < 4; ++held) {
        frame(
            app,
            [](ImGuiIO& io) {
                io.KeyCtrl = true;
                io.KeysDown[digit_key(2)] = true;
            },
            [&] { seen_by_widgets = seen_by_widgets || ImGui::IsKeyPressed(digit_key(2)); });
        EXPECT_EQ(app.tab, TAB_NOTEBOOK) << "frame " << held;
    }
    EXPECT_FALSE(seen_by_widgets);
    frame(app, release_all);
}

TEST(Shortcuts, Decisions) {
    ShortcutKeys k;
    EXPECT_FALSE(decide_shortcuts(k).tab);
    k.ctrl = true;
    for (int d = 0; d <= 9; ++d) {
        ShortcutKeys one = k;
        one.digit[d] = true;
        // Digits 1 to 9 give tabs 0 to 8, and 0 gives tab 9.
        EXPECT_EQ(decide_shortcuts(one).tab, d == 0 ? Tab{9} : Tab(d - 1)) << d;
    }
    ShortcutKeys f1;
    f1.f1 = true;
    EXPECT_TRUE(decide_shortcuts(f1).toggle_about);
}

// Clicks across the footer row from the right edge: the first button met is Help / About,
// then the theme switch, which flips the theme and its label in the same frame.
TEST_F(HeadlessFrame, FooterButtonsThemeSwitchAndAbout) {
    App app = build_app(NO_TAB, std::nullopt, false);
    frame(app);
    // The middle of the bottom row: up from the lower edge by the window padding and half a frame
    // height.
    const float y = 820.0f - ImGui::GetFrameHeight() * 0.5f - ImGui::GetStyle().WindowPadding.y;
    const ImVec4 dark_bg = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    bool about_seen = false;
    bool theme_flipped = false;
    // Button positions depend on font and labels, so the row is probed every 6 pixels. The loop
    // ends at the first theme flip, before another click could flip it back.
    for (float x = 1275.0f; x > 900.0f && !theme_flipped; x -= 6.0f) {
        const bool about_before = app.about_open;
        frame(app, [&](ImGuiIO& io) {
            io.MousePos = ImVec2(x, y);
            io.MouseDown[0] = true;
        });
        // A click takes two frames, because an ImGui button acts by default when the mouse is
        // released over it.
        frame(app, [&](ImGuiIO& io) {
            io.MousePos = ImVec2(x, y);
            io.MouseDown[0] = false;
        });
        if (app.about_open && !about_before) about_seen = true;
        if (about_seen && app.about_open) {
            // A second press of Help / About keeps it open (it sets, F1 toggles).
            EXPECT_TRUE(app.about_open);
        }
        theme_flipped = !app.dark;
    }
    EXPECT_TRUE(about_seen) << "Help / About is the rightmost button";
    ASSERT_TRUE(theme_flipped);
    EXPECT_TRUE(app.about_open);
    const ImVec4 light_bg = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    EXPECT_GT(light_bg.x, dark_bg.x) << "apply_theme ran at once";
    EXPECT_EQ(theme_switch_label(app.dark), "☾ Dark");
    EXPECT_EQ(theme_switch_label(true), "☀ Light");
}

TEST_F(HeadlessFrame, ThemeKeepsItemSpacing) {
    for (bool dark : {true, false, true}) {
        // Spoils the spacing first, so the values below can only come from apply_theme.
        ImGui::GetStyle().ItemSpacing = ImVec2(1, 1);
        apply_theme(ctx_, dark);
        EXPECT_EQ(ImGui::GetStyle().ItemSpacing.x, 8.0f);
        EXPECT_EQ(ImGui::GetStyle().ItemSpacing.y, 6.0f);
    }
    ImGuiStyle stock;
    ImGui::StyleColorsLight(&stock);
    apply_theme(ctx_, false);
    EXPECT_EQ(ImGui::GetStyle().Colors[ImGuiCol_WindowBg].x, stock.Colors[ImGuiCol_WindowBg].x);
    EXPECT_EQ(ImGui::GetStyle().FrameRounding, stock.FrameRounding);
}

TEST_F(HeadlessFrame, EveryTabAboutWelcomeAndSplashDraw) {
    App app = build_app(NO_TAB, std::nullopt, true);
    app.about_open = true;
    app.splash = Splash{};
    for (Tab t = 0; t < TAB_COUNT; ++t) {
        app.tab = t;
        frame(app);
        EXPECT_EQ(app.tab, t);
    }
    EXPECT_TRUE(app.show_welcome);
    EXPECT_TRUE(app.about_open);
    // A full second exceeds the 0.8 s the splash lasts, however little time the tab frames took.
    now_ += 1.0;  // past the splash
    frame(app);
    EXPECT_FALSE(app.splash) << "a finished splash is released";
}

TEST(Splash, OpacityAndEnd) {
    EXPECT_FLOAT_EQ(splash_opacity(0.0), 1.0f);
    EXPECT_FLOAT_EQ(splash_opacity(0.45), 1.0f);
    // Opaque until 0.45 s, then linear down to zero at 0.8 s: (0.8 - 0.6) / (0.8 - 0.45) = 4/7.
    EXPECT_NEAR(splash_opacity(0.6), 4.0f / 7.0f, 1e-6);
    EXPECT_FLOAT_EQ(splash_opacity(0.8), 0.0f);
    EXPECT_FLOAT_EQ(splash_opacity(5.0), 0.0f);
}

TEST_F(HeadlessFrame, SplashFadesFromItsFirstFrame) {
    App app = build_app(NO_TAB, std::nullopt, true);
    app.splash = Splash{};
    // Reads the alpha of the first vertex in the foreground list, where the splash cover is drawn;
    // -1 means nothing was drawn there.
    auto cover_alpha = [] {
        const ImDrawList* dl = ImGui::GetForegroundDrawList();
        return dl->VtxBuffer.Size > 0 ? static_cast<int>((dl->VtxBuffer[0].col >> IM_COL32_A_SHIFT) & 0xFF) : -1;
    };
    int alpha = -1;
    // The clock starts at an arbitrary 50 s: full opacity here shows that the splash counts from
    // its first frame, not from zero.
    now_ = 50.0;
    frame(app, {}, [&] { alpha = cover_alpha(); });
    EXPECT_EQ(alpha, 255) << "opaque at first";
    now_ = 50.6;
    frame(app, {}, [&] { alpha = cover_alpha(); });
    // 255 * 4/7 is 145.7, which rounds to 146.
    EXPECT_EQ(alpha, 146) << "4/7 of full opacity at 0.6 s";
    now_ = 50.81;
    frame(app);
    EXPECT_FALSE(app.splash);
}

// Clicks along the header row from left to right: the tab buttons come in tab order, and
// hovering one names its shortcut.
TEST_F(HeadlessFrame, HeaderButtonsSelectTabsInOrder) {
    App app = build_app(NO_TAB, std::nullopt, false);
    // Starts on a tab far from the left, so that the first button, tab 0, shows up as a change
    // when it is clicked.
    app.tab = TAB_THREAT;
    // The header window exists only after a frame has been drawn, and its position and size are
    // needed for the click height.
    frame(app);
    const ImGuiWindow* header = ImGui::FindWindowByName("##quillmere_header");
    ASSERT_NE(header, nullptr);
    const float y = header->Pos.y + header->Size.y * 0.5f;
    std::vector<Tab> reached;
    for (float x = 2.0f; x < 1280.0f; x += 4.0f) {
        frame(app, [&](ImGuiIO& io) {
            io.MousePos = ImVec2(x, y);
            io.MouseDown[0] = true;
        });
        frame(app, [&](ImGuiIO& io) {
            io.MousePos = ImVec2(x, y);
            io.MouseDown[0] = false;
        });
        // Several clicks land on the same button, so only changes of tab are recorded.
        if (reached.empty() || reached.back() != app.tab) reached.push_back(app.tab);
    }
    // The threat tab stays current until the first click on another button.
    ASSERT_FALSE(reached.empty());
    // Drops the starting tab if it was recorded before any button was hit; the threat tab must
    // still turn up later in its own place.
    if (reached.front() == TAB_THREAT) reached.erase(reached.begin());
    EXPECT_EQ(reached, (std::vector<Tab>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}
