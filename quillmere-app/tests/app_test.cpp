/*
 * Tests how the app's state is built at start, from defaults, a saved record, command-line flags
 * and the environment, and how it is written back. The BuildApp tests pass a decoded record
 * straight in, while NewApp goes through packed flags and a storage object, so it covers decoding
 * as well. The AppSave test closes the circle by saving, parsing the stored text and building a
 * second app from it. A map in memory stands in for the real storage, so nothing outlives a test.
 */
#include <gtest/gtest.h>

#include <map>

#include "app.hpp"
#include "test_support.hpp"

using namespace qm::app;

namespace {

// The map is public so that a test can check what was written, or that nothing was. A missing key
// gives nullopt, which differs from a stored empty string.
class MemoryStorage final : public Storage {
public:
    std::optional<std::string> get_string(std::string_view key) const override {
        auto it = values.find(std::string(key));
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    void set_string(std::string_view key, std::string value) override { values[std::string(key)] = std::move(value); }
    std::map<std::string, std::string> values;
};

// numbered(3) gives "0", "1", "2": each input names its own position, so a test can see which ones
// were dropped.
std::vector<std::string> numbered(int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back(std::to_string(i));
    return v;
}

// Filled before main runs from the notebook's own initial state, so the tests follow the
// demonstration cells instead of repeating them.
const std::vector<std::string> DEMO_INPUTS = qm::tabs::collect_notebook_inputs(qm::tabs::notebook_initial_state());

}  // namespace

TEST(BuildApp, DefaultsWithoutRecord) {
    for (bool persist : {true, false}) {
        const App app = build_app(NO_TAB, std::nullopt, persist);
        EXPECT_EQ(app.tab, 0);
        EXPECT_TRUE(app.dark);
        EXPECT_FALSE(app.about_open);
        EXPECT_EQ(app.show_welcome, persist);
        EXPECT_FALSE(app.welcomed);
        EXPECT_EQ(app.persist, persist);
        EXPECT_FALSE(app.splash);
        EXPECT_EQ(qm::tabs::collect_notebook_inputs(app.notebook), DEMO_INPUTS);
    }
    // Without this the comparisons above would also pass with two empty lists.
    EXPECT_FALSE(DEMO_INPUTS.empty());
}

TEST(BuildApp, AppliesTheSavedRecord) {
    SavedState s;
    s.tab = "lattice";
    s.dark = false;
    s.welcomed = true;
    // The second input needs x from the first, the third names a variable this list never sets,
    // and the last carries quotes and a line break.
    s.notebook_inputs = {"x = 5", "x * 2", "p", "x^2 \"quoted\"\nnext"};
    s.emulator = qm::app::EmulatorSnapshot{"  mov r0, r1\n  halt", "00112233", "deadbeef"};

    const App app = build_app(NO_TAB, s, true);
    // Tabs count from 0 in the order of the command-line names, so lattice, the eighth, is 7.
    EXPECT_EQ(app.tab, 7);
    EXPECT_FALSE(app.dark);
    EXPECT_TRUE(app.welcomed);
    EXPECT_FALSE(app.show_welcome);
    EXPECT_EQ(qm::tabs::collect_notebook_inputs(app.notebook), s.notebook_inputs);
    // Replayed through the notebook itself: variables are rebuilt, the demonstration's are gone.
    const auto& cells = app.notebook.notebook.cells;
    // Fatal on a mismatch, because the next checks index into cells.
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_FALSE(cells[1].output.is_error());
    // x = 5 was replayed first, so x * 2 gives 10.
    EXPECT_NE(cells[1].output.text.find("10"), std::string::npos) << cells[1].output.text;
    EXPECT_TRUE(cells[2].output.is_error()) << "p of the demonstration was cleared: " << cells[2].output.text;
    EXPECT_EQ(app.emulator.source, s.emulator->source);
    EXPECT_EQ(app.emulator.key_hex, "00112233");
    EXPECT_EQ(app.emulator.plaintext_hex, "deadbeef");
    EXPECT_EQ(app.emulator.assembled_source, s.emulator->source) << "reassembled after the restore";

    // The command-line tab wins; an unknown saved tab keeps tab 0.
    EXPECT_EQ(build_app(TAB_HASH, s, true).tab, TAB_HASH);
    s.tab = "nowhere";
    EXPECT_EQ(build_app(NO_TAB, s, true).tab, 0);
    // Not yet welcomed: the Welcome window shows only when persistence is on.
    s.welcomed = false;
    EXPECT_TRUE(build_app(NO_TAB, s, true).show_welcome);
    EXPECT_FALSE(build_app(NO_TAB, s, false).show_welcome);
}

TEST(BuildApp, NotebookReplayKeepsTheNewestFiveHundred) {
    struct Case {
        int saved;
        int first_replayed;
        int replayed;
    };
    // The cases sit on both sides of the limit. With 501 saved, input "0" is dropped and "1" to
    // "500" remain; with 600 the first kept is "100".
    const Case cases[] = {{1, 0, 1}, {499, 0, 499}, {500, 0, 500}, {501, 1, 500}, {600, 100, 500}};
    for (const Case& c : cases) {
        SavedState s;
        s.notebook_inputs = numbered(c.saved);
        const App app = build_app(NO_TAB, s, true);
        const auto inputs = qm::tabs::collect_notebook_inputs(app.notebook);
        ASSERT_EQ(inputs.size(), static_cast<std::size_t>(c.replayed)) << c.saved;
        EXPECT_EQ(inputs.front(), std::to_string(c.first_replayed)) << c.saved;
        EXPECT_EQ(inputs.back(), std::to_string(c.saved - 1)) << c.saved;
    }
    SavedState empty;
    EXPECT_EQ(qm::tabs::collect_notebook_inputs(build_app(NO_TAB, empty, true).notebook), DEMO_INPUTS)
        << "an empty list keeps the demonstration cells";
}

TEST(NewApp, StorageResetThemeAndWelcome) {
    // The value 1 forces the Welcome window, so the checks below depend on the variable not being
    // set to it.
    qm::test::ScopedEnv no_welcome("QUILLMERE_WELCOME", nullptr);
    MemoryStorage storage;
    SavedState s;
    s.tab = "coins";
    s.dark = false;
    s.welcomed = true;
    storage.set_string(SAVED_STATE_KEY, encode_saved_state(s));
    const CreationContext ctx{&storage, nullptr, nullptr};

    // The starting point for the variants below, each of which copies it and changes only the
    // fields it tests.
    const CreatorFlags persist{.reset = false, .persist = true, .theme = THEME_NONE, .tab = NO_TAB};
    App a = new_app(ctx, persist.pack());
    EXPECT_EQ(a.tab, TAB_COINS);
    EXPECT_FALSE(a.dark);
    EXPECT_FALSE(a.show_welcome);
    ASSERT_TRUE(a.splash.has_value()) << "the splash belongs to persistent starts";
    EXPECT_FALSE(a.splash->icon) << "no renderer, no icon";

    // Flags beat the record: the stored light theme and coins tab give way to dark and the
    // notebook.
    CreatorFlags dark = persist;
    dark.theme = THEME_DARK;
    dark.tab = TAB_NOTEBOOK;
    App b = new_app(ctx, dark.pack());
    EXPECT_TRUE(b.dark);
    EXPECT_EQ(b.tab, TAB_NOTEBOOK);

    // The record is still in storage, yet the app starts as if there were none: tab 0 instead of
    // coins, dark instead of light.
    CreatorFlags reset = persist;
    reset.reset = true;
    App c = new_app(ctx, reset.pack());
    EXPECT_EQ(c.tab, 0);
    EXPECT_TRUE(c.dark);
    EXPECT_TRUE(c.show_welcome);

    // No persistence: no record, no Welcome, no splash; QUILLMERE_WELCOME=1 still forces Welcome.
    const CreatorFlags off{.reset = true, .persist = false, .theme = THEME_NONE, .tab = NO_TAB};
    App d = new_app(ctx, off.pack());
    EXPECT_EQ(d.tab, 0);
    EXPECT_FALSE(d.show_welcome);
    EXPECT_FALSE(d.splash);
    {
        // The block ends the variable's lifetime before the next value is tried.
        qm::test::ScopedEnv w("QUILLMERE_WELCOME", "1");
        EXPECT_TRUE(new_app(ctx, off.pack()).show_welcome);
    }
    {
        qm::test::ScopedEnv w("QUILLMERE_WELCOME", "yes");
        EXPECT_FALSE(new_app(ctx, off.pack()).show_welcome);
    }

    storage.set_string(SAVED_STATE_KEY, "(tab:\"coins\"");  // broken record: as if none
    App e = new_app(ctx, persist.pack());
    EXPECT_EQ(e.tab, 0);
    EXPECT_TRUE(e.show_welcome);
    // A null storage is accepted and leads to the defaults.
    App f = new_app(CreationContext{nullptr, nullptr, nullptr}, persist.pack());
    EXPECT_EQ(f.tab, 0);
}

TEST(AppSave, WritesOnlyWhenPersistent) {
    MemoryStorage storage;
    App off = build_app(TAB_EMULATOR, std::nullopt, false);
    off.save(storage);
    EXPECT_TRUE(storage.values.empty());

    App on = build_app(TAB_EMULATOR, std::nullopt, true);
    // The notebook sees y = "a\b"; the quote and the backslash both have to survive encoding and
    // parsing.
    on.notebook.notebook.run("y = \"a\\b\"");
    on.emulator.source = "halt\n";
    on.dark = false;
    on.save(storage);
    // at() throws if save wrote no record, which fails the test here.
    const auto back = parse_saved_state(storage.values.at(std::string(SAVED_STATE_KEY)));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->tab, "emu");
    EXPECT_FALSE(back->dark);
    // The new cell follows the demonstration cells, hence back().
    EXPECT_EQ(back->notebook_inputs.back(), "y = \"a\\b\"");
    ASSERT_TRUE(back->emulator);
    EXPECT_EQ(back->emulator->source, "halt\n");
    EXPECT_FALSE(back->welcomed) << "the Welcome window is still showing";

    // Closing the Welcome window without a card: the next save says welcomed.
    settle_welcome(on, NO_TAB, true);
    EXPECT_FALSE(on.show_welcome);
    on.save(storage);
    EXPECT_TRUE(parse_saved_state(storage.values.at(std::string(SAVED_STATE_KEY)))->welcomed);

    // A card switches the tab, and the restarted app doesn't welcome again.
    App fresh = build_app(NO_TAB, std::nullopt, true);
    // A chosen card counts as welcomed even though the window wasn't closed by hand, as the
    // restarted app shows.
    settle_welcome(fresh, TAB_HASH, false);
    EXPECT_EQ(fresh.tab, TAB_HASH);
    fresh.save(storage);
    const App restarted = build_app(NO_TAB, parse_saved_state(storage.values.at(std::string(SAVED_STATE_KEY))), true);
    EXPECT_EQ(restarted.tab, TAB_HASH);
    EXPECT_FALSE(restarted.show_welcome);
    // Neither chosen nor closed: nothing changes.
    App open = build_app(NO_TAB, std::nullopt, true);
    settle_welcome(open, NO_TAB, false);
    EXPECT_TRUE(open.show_welcome);
}
