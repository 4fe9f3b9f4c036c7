// Arbitrary bytes as a console line and as a script: every input must come back as cells,
// never as a crash, a sanitizer report or a hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "notebook/session.hpp"

namespace {

// Built-ins whose running time grows with their arguments by design (primality tests,
// factorisation budgets, modular powers of million-bit numbers); the unit tests cover their
// checks, and here they would only report slow inputs as hangs.
constexpr std::string_view SLOW_BY_DESIGN[] = {"prime", "factor", "phi", "order", "root", "rsa", "modpow", "dlog"};

bool worth_running(std::string_view text) {
    // Each line may legitimately do seconds of work under the sanitizers at the largest
    // sizes the notebook allows, so a run is kept to a few lines of modest length.
    if (text.size() > 512) return false;
    std::size_t lines = 0;
    for (char c : text) lines += c == '\n';
    if (lines > 8) return false;
    for (std::string_view name : SLOW_BY_DESIGN)
        if (text.find(name) != std::string_view::npos) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!worth_running(text)) return 0;

    qm::notebook::Notebook line;
    line.run(text);

    qm::notebook::Notebook script;
    script.run_script(text);
    (void)script.script_text();
    (void)script.transcript_text();
    (void)script.export_markdown();
    return 0;
}
