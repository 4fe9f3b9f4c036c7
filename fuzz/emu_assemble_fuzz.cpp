// Arbitrary bytes as assembly source: assembling must never crash, and a program that
// assembles must run (setup, encrypt, decrypt, single steps) to a result or a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "emu/assembler.hpp"
#include "emu/machine.hpp"
#include "emu/quasm.hpp"
#include "emu/runner.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view source(reinterpret_cast<const char*>(data), size);
    using namespace qm::emu;

    // Saving and reopening gives back the source without its header lines.
    std::string rest = read_quasm_header(source).rest;
    if (!rest.empty() && rest.back() != '\n') rest += '\n';
    if (read_quasm_header(write_quasm_source(source, "00ff", "")).rest != rest) __builtin_trap();

    auto program = assemble(source);
    if (!program) {
        if (program.error().empty()) __builtin_trap();
        return 0;
    }
    // A small budget keeps endless loops cheap; setup gets ten times as much.
    constexpr std::uint64_t budget = 20000;
    auto key = prepare_key(*program, {0x01234567, 0x89abcdef, 0xfedcba98, 0x76543210}, budget);
    if (!key) return 0;
    (void)encrypt_block(*key, 0x0123456789abcdefull);
    (void)decrypt_block(*key, 0x0123456789abcdefull);

    Machine m = new_machine(*key);
    start_machine(m, program->encrypt, {1, 2, 3, 4});
    for (int i = 0; i < 2000 && m.status.kind == MachineStatus::Running; ++i) (void)step(m, *program);
    return 0;
}
