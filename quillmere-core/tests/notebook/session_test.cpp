/*
 * Drives a Notebook as a user would: lines go in through run or run_script, and the checks read
 * back the cells, variables and exported texts. A line leaves a cell holding its input, its output
 * and perhaps a plot, except that clear() empties the notebook, itself included. Lines in a test
 * build on the variables and cells left by earlier ones, so their order and the cell indexes
 * belong together.
 */
#include <gtest/gtest.h>

#include "common/text.hpp"
#include "notebook/help.hpp"
#include "notebook/session.hpp"

namespace qm::notebook {
namespace {

// Counts line breaks plus one, for text without a final newline: "a\nb" is 2 lines. Empty text is
// 0.
std::size_t count_lines(const std::string& s) {
    return s.empty() ? 0 : static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n')) + 1;
}

TEST(Help, TableAndCommand) {
    // Stops on a wrong size, since the next checks index into the table.
    ASSERT_EQ(BUILTIN_HELP.size(), 38u);
    EXPECT_EQ(BUILTIN_HELP[19].signature, "abs(x), min(...), max(...), sum(list)");
    EXPECT_EQ(BUILTIN_HELP[16].description, "discrete log: x with g^x ≡ h (mod p), p < 2^44");

    Notebook nb;
    nb.run("help");
    nb.run("help()");
    // Blanks around a command are ignored when it is recognised, yet the cell keeps the input as
    // typed.
    nb.run("  help  ");
    ASSERT_EQ(nb.cells.size(), 3u);
    const std::string& text = nb.cells[0].output.text;
    EXPECT_EQ(count_lines(text), 38u);
    EXPECT_EQ(nb.cells[1].output.text, text);
    EXPECT_EQ(nb.cells[2].output.text, text);
    EXPECT_EQ(nb.cells[2].input, "  help  ");
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "modpow(b, e, m)                        b^e mod m (square-and-multiply)");
    // Padding counts characters, not bytes.
    EXPECT_NE(text.find("\ncrt([r...], [m...])                    Chinese"), std::string::npos);
    // Descriptions start in one column, two blanks after the longest signature: this one has 37
    // characters and gets 2 blanks, while the 19 characters of crt get 20.
    EXPECT_NE(text.find("\nabs(x), min(...), max(...), sum(list)  basics"), std::string::npos);
    EXPECT_NE(text.find("\ntable(\"expr\", a, b)                    evaluate"), std::string::npos);
    EXPECT_EQ(text.back(), ')');

    // Commands are case-sensitive, so "Help" is looked up as a variable.
    nb.run("Help");
    EXPECT_EQ(nb.cells.back().output.text, "undefined variable 'Help'");
    EXPECT_TRUE(nb.cells.back().output.is_error());
}

TEST(Session, VarsClearAndCells) {
    Notebook nb;
    nb.run("vars");
    EXPECT_EQ(nb.cells.back().output.text, "");
    EXPECT_FALSE(nb.cells.back().output.is_error());
    nb.run("x = 2");
    nb.run("who");
    EXPECT_EQ(nb.cells.back().output.text, "ans = 2\nx = 2");
    // A command counts only when it is the whole line; after a semicolon, whos is an ordinary
    // name. The assignment before the error still holds, as the next listing shows B, but ans
    // stays 2.
    nb.run("B = [1, \"a\"]; whos");
    EXPECT_EQ(nb.cells.back().output.text, "undefined variable 'whos'");
    nb.run("whos");
    // Names are listed in byte order, so the capital B comes before ans.
    EXPECT_EQ(nb.cells.back().output.text, "B = [1, \"a\"]\nans = 2\nx = 2");
    nb.run("clear; x = 1");
    EXPECT_EQ(nb.cells.back().output.text, "undefined variable 'clear'");
    EXPECT_EQ(nb.cells.size(), 6u);
    // Removes both cells and variables and leaves no cell of its own, so the list is really empty.
    nb.run(" clear() ");
    EXPECT_TRUE(nb.cells.empty());
    EXPECT_TRUE(nb.env.vars.empty());
    nb.run("# nothing");
    EXPECT_EQ(nb.cells.back().output.text, "");

    nb.run("scatter([1, 4, 9], \"squares\")");
    ASSERT_TRUE(nb.cells.back().plot.has_value());
    EXPECT_EQ(nb.cells.back().output.text, "<scatter plot \"squares\": 3 points>");
    EXPECT_EQ(nb.cells.back().plot->points.size(), 3u);
    // A plot is attached to the cell only when it is the line's final value; here that is 5.
    nb.run("p = plot([1]); 5");
    EXPECT_FALSE(nb.cells.back().plot.has_value());
}

TEST(Session, RunScript) {
    Notebook nb;
    // Blank lines are skipped, but a comment line is run and gets a cell with empty output, which
    // makes 3. The carriage returns do not reach the stored input.
    EXPECT_EQ(nb.run_script("1\r\n\r\n# note\r\n2\r\n"), 3u);
    ASSERT_EQ(nb.cells.size(), 3u);
    EXPECT_EQ(nb.cells[0].input, "1");
    EXPECT_EQ(nb.cells[1].output.text, "");
    EXPECT_EQ(nb.cells[2].output.text, "2");
    EXPECT_EQ(nb.run_script("  x = 3  \n\t\ny = x + 1"), 2u);
    EXPECT_EQ(nb.cells.back().output.text, "4");
    // A script line is stored trimmed, unlike one passed to run. Index 3 follows the three cells
    // of the first script.
    EXPECT_EQ(nb.cells[3].input, "x = 3");

    Notebook big;
    std::string script;
    for (int i = 0; i < 6000; ++i) script += std::to_string(i) + "\n";
    // A script stops after 5000 lines that run; counting from 0, the last input is "4999".
    EXPECT_EQ(big.run_script(script), 5000u);
    EXPECT_EQ(big.cells.back().input, "4999");
    EXPECT_EQ(Notebook{}.run_script(""), 0u);
}

TEST(Session, TextForms) {
    Notebook empty;
    EXPECT_EQ(empty.script_text(), "\n");
    EXPECT_EQ(empty.transcript_text(), "");
    EXPECT_EQ(empty.export_markdown(),
              "# Quillmere notebook session\n\n0 cell(s). Re-run the inputs in the Notebook tab to reproduce.\n\n");

    Notebook nb;
    nb.run("1 + 1");
    nb.run("1/0");
    // A cell without output adds only its ">>" line to the transcript, with no blank line after
    // it.
    nb.run("# quiet");
    nb.run("scatter(range(0, 23))");
    nb.run("bar([1], \"t\")");
    EXPECT_EQ(nb.script_text(), "1 + 1\n1/0\n# quiet\nscatter(range(0, 23))\nbar([1], \"t\")\n");
    EXPECT_EQ(nb.transcript_text(),
              ">> 1 + 1\n2\n>> 1/0\nerror: division by zero\n>> # quiet\n>> scatter(range(0, 23))\n"
              "<scatter plot: 23 points>\n>> bar([1], \"t\")\n<bar plot \"t\": 1 points>\n");
    // The heading counts failed and silent cells too. A plot gets a note below its block, with the
    // title left out when it is empty.
    EXPECT_EQ(nb.export_markdown(),
              "# Quillmere notebook session\n\n"
              "5 cell(s). Re-run the inputs in the Notebook tab to reproduce.\n\n"
              "## [1]\n\n```text\n>> 1 + 1\n2\n```\n\n"
              "## [2]\n\n```text\n>> 1/0\nerror: division by zero\n```\n\n"
              "## [3]\n\n```text\n>> # quiet\n```\n\n"
              "## [4]\n\n```text\n>> scatter(range(0, 23))\n<scatter plot: 23 points>\n```\n\n"
              "_scatter plot with 23 points (charts are only drawn in the app)._\n\n"
              "## [5]\n\n```text\n>> bar([1], \"t\")\n<bar plot \"t\": 1 points>\n```\n\n"
              "_bar plot \"t\" with 1 points (charts are only drawn in the app)._\n\n");
}

TEST(Session, MarkdownFenceOutlastsBackticksInside) {
    Notebook nb;
    // The result holds four backticks in a row, so the fence needs five; a shorter one would be
    // closed by the content.
    nb.run("\"```\" + \"`\"");
    EXPECT_EQ(nb.export_markdown(),
              "# Quillmere notebook session\n\n1 cell(s). Re-run the inputs in the Notebook tab to reproduce.\n\n"
              "## [1]\n\n`````text\n>> \"```\" + \"`\"\n\"````\"\n`````\n\n");
}

// The demonstration lines the notebook tab starts with.
TEST(Session, DemonstrationLines) {
    const char* lines[] = {
        "modpow(5, 117, 19)",
        "gcd(240, 46); egcd(240, 46)",
        "p = nextprime(10^20); q = nextprime(p); n = p*q",
        "isprime(p) && !isprime(n)",
        "phi = (p-1)*(q-1); e = 65537; d = modinv(e, phi)",
        "m = text2int(\"pay $100\"); c = modpow(m, e, n)",
        "int2text(modpow(c, d, n))",
        "factor(2^64 + 1)",
        "sha3(\"Quillmere\")",
        "ys = table(\"modpow(5, x, 1009)\", 0, 1007); len(ys)",
        "scatter(ys, \"5^x mod 1009 — looks random, so discrete log is hard\")",
    };
    // One notebook runs all the lines, because the RSA steps reuse p, q, n, e, d and c from
    // earlier lines.
    Notebook nb;
    for (const char* line : lines) nb.run(line);
    ASSERT_EQ(nb.cells.size(), 11u);
    for (const Cell& c : nb.cells) EXPECT_FALSE(c.output.is_error()) << c.input << ": " << c.output.text;
    EXPECT_EQ(nb.cells[0].output.text, "1");
    // Only the last value of a line is shown, here egcd: 240 * -9 + 46 * 47 = 2.
    EXPECT_EQ(nb.cells[1].output.text, "[2, -9, 47]");
    EXPECT_EQ(nb.cells[3].output.text, "true");
    EXPECT_EQ(nb.cells[6].output.text, "\"pay $100\"");
    EXPECT_EQ(nb.cells[7].output.text, "[[274177, 1], [67280421310721, 1]]");
    // table includes both ends, so 0 to 1007 gives 1008 values, the same number of points as in
    // the plot below.
    EXPECT_EQ(nb.cells[9].output.text, "1008");
    EXPECT_EQ(nb.cells[10].output.text, "<scatter plot \"5^x mod 1009 — looks random, so discrete log is hard\": 1008 points>");
    ASSERT_TRUE(nb.cells[10].plot.has_value());
}

}  // namespace
}  // namespace qm::notebook
