/*
 * Turns assembly source or a row of TEMPLATES into programs and prepared keys for the emulator
 * tests. Source goes through assemble and then prepare_key under STEP_BUDGET. The must_ helpers
 * report a failure as a test failure and hand back an empty object, so callers keep running and
 * may fail again further on.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "emu/assembler.hpp"
#include "emu/runner.hpp"
#include "emu/templates.hpp"

namespace qm::emu::testing {

inline std::string errors_text(const std::vector<AsmError>& errors) {
    std::string out;
    for (const AsmError& e : errors) out += to_string(e) + "\n";
    return out;
}

// Assembles a source that the test expects to be valid.
inline Program must_assemble(std::string_view source) {
    auto r = assemble(source);
    // ADD_FAILURE is used because the fatal ASSERT macros can't be used in a function that returns
    // a value.
    if (!r) ADD_FAILURE() << "does not assemble:\n" << errors_text(r.error()) << "source:\n" << source;
    return r ? r.value() : Program{};
}

inline PreparedKey must_prepare(std::string_view source, const std::vector<std::uint32_t>& key = {}) {
    auto r = prepare_key(must_assemble(source), key, STEP_BUDGET);
    if (!r) ADD_FAILURE() << "prepare_key: " << r.error();
    return r ? r.value() : PreparedKey{};
}

inline std::vector<std::uint32_t> template_key(std::size_t row) {
    return parse_emu_key_hex(TEMPLATES[row].key_hex, 128).value();
}

inline Program template_program(std::size_t row) { return must_assemble(TEMPLATES[row].source); }

// Takes the values directly, without the error text must_prepare would report, so the row must
// have a valid key and setup.
inline PreparedKey template_prepared(std::size_t row) {
    return prepare_key(template_program(row), template_key(row), STEP_BUDGET).value();
}

// The cast has to come before the shift: shifting a 64-bit value by 64 is undefined.
inline Block u128(std::uint64_t hi, std::uint64_t lo) { return (static_cast<Block>(hi) << 64) | lo; }

}  // namespace qm::emu::testing
