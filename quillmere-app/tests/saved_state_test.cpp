/*
 * Checks the one-line text form of the saved state: the exact text the writer gives, a round trip
 * through writer and reader for awkward strings, and what the reader accepts or refuses in
 * hand-written text.
 */
#include <gtest/gtest.h>

#include "saved_state.hpp"

using namespace qm::app;

TEST(SavedStateText, WriterForm) {
    SavedState s;
    s.tab = "emu";
    s.dark = true;
    s.notebook_inputs = {"1+1", "x = \"q\""};
    s.emulator = EmulatorSnapshot{"halt", "00ff", "abcd"};
    s.welcomed = true;
    // Pins the field order, the lack of spaces and the nesting: a set emulator is a tuple of three
    // texts inside Some.
    EXPECT_EQ(encode_saved_state(s),
              R"((tab:"emu",dark:true,notebook_inputs:["1+1","x = \"q\""],emulator:Some(("halt","00ff","abcd")),welcomed:true))");
    EXPECT_EQ(encode_saved_state(SavedState{}), R"((tab:"",dark:false,notebook_inputs:[],emulator:None,welcomed:false))");
}

TEST(SavedStateText, RoundTripsAwkwardTexts) {
    // The length 8 keeps the text after the embedded zero byte, where the string would otherwise
    // end. The last entry holds the format's own closing marks, so a reader that ignored quoting
    // would stop too early.
    const std::vector<std::string> texts = {
        "", "plain", "quote \" inside", "back\\slash", "\\\"", "line\nend", "cr\r\nlf", "tab\there",
        std::string("nul\0byte", 8), "\x01\x1f\x7f", "ünïcödé ∑ 🛡", "trailing backslash\\", "))],(\"",
    };
    for (const std::string& t : texts) {
        SavedState s;
        s.tab = t;
        s.notebook_inputs = {t, t + t};
        s.emulator = EmulatorSnapshot{t, "k" + t, t + "p"};
        // The two flags are always opposite, so mixing them up on one side would show: plain has 5
        // bytes, giving dark false and welcomed true.
        s.dark = t.size() % 2 == 0;
        s.welcomed = !s.dark;
        const std::string enc = encode_saved_state(s);
        EXPECT_EQ(enc.find('\n'), std::string::npos) << "written on one line: " << t;
        const auto back = parse_saved_state(enc);
        ASSERT_TRUE(back.has_value()) << enc;
        EXPECT_EQ(*back, s) << enc;
    }
}

TEST(SavedStateText, TolerantReader) {
    struct Case {
        const char* text;
        bool parses;
        SavedState expect;
    };
    SavedState defaults;
    SavedState tab_only;
    tab_only.tab = "hash";
    SavedState full;
    full.tab = "nt";
    full.dark = true;
    full.notebook_inputs = {"a", "b"};
    full.emulator = EmulatorSnapshot{"s", "k", "p"};
    full.welcomed = true;
    SavedState welcomed_only;
    welcomed_only.welcomed = true;
    // Fields may come in any order, be missing or end with a comma, and unknown ones are skipped
    // with their nested values. A known field of the wrong kind refuses the whole text: a bare
    // word passes as the unknown id but not as tab. The last row fails because d800 is a
    // surrogate, not a character.
    const Case cases[] = {
        {"()", true, defaults},
        {"SavedState()", true, defaults},
        {"(tab:\"hash\")", true, tab_only},
        {"SavedState ( tab : \"hash\" , )", true, tab_only},
        {" \n\t(\n  tab: \"hash\",\n)\n", true, tab_only},
        {"(welcomed:true,emulator:Some((\"s\",\"k\",\"p\")),notebook_inputs:[\"a\",\"b\",],dark:true,tab:\"nt\")", true,
         full},
        {"(future:[1, 2.5, -3e2, (x: 1, y: \"z\")], welcomed:true, other:Some(Thing(1)), more:{\"a\": 1}, "
         "e:'c', id:Variant)",
         true, welcomed_only},
        {"(tab:\"hash\", emulator:None)", true, tab_only},
        {"(tab:\"caf\\u{e9}\")", true, [] { SavedState s; s.tab = "café"; return s; }()},
        // failures
        {"", false, {}},
        {"{\"tab\":\"nt\"}", false, {}},
        {"(tab:\"nt\"", false, {}},
        {"(tab:nt)", false, {}},
        {"(dark:1)", false, {}},
        {"(tab:\"unterminated)", false, {}},
        {"(tab:\"bad \\q escape\")", false, {}},
        {"(tab:\"x\") trailing", false, {}},
        {"Other(tab:\"x\")", false, {}},
        {"(notebook_inputs:[\"a\" \"b\"])", false, {}},
        {"(emulator:Some((\"a\",\"b\")))", false, {}},
        {"(tab:\"\\u{d800}\")", false, {}},
    };
    for (const Case& c : cases) {
        const auto r = parse_saved_state(c.text);
        EXPECT_EQ(r.has_value(), c.parses) << c.text;
        // Refused rows carry a filler in expect, so only parsed ones are compared.
        if (r && c.parses) {
            EXPECT_EQ(*r, c.expect) << c.text;
        }
    }
}
