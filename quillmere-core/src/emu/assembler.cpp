#include "emu/assembler.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <map>
#include <string>

#include "common/text.hpp"

namespace qm::emu {

bool Instr::same_operation(const Instr& other) const {
    Instr a = *this;
    a.line = other.line;
    return a == other;
}

std::string to_string(const AsmError& e) { return fmt::format("line {}: {}", e.line, e.msg); }

std::string debug_string(const AsmError& e) {
    std::string quoted = "\"";
    for (char c : e.msg) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    return fmt::format("AsmError {{ line: {}, msg: {} }}", e.line, quoted);
}

namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowercase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Position of the first white space code point, or npos; undecodable bytes are skipped.
std::size_t find_white_space(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t at = pos;
        auto c = next_code_point(text, pos);
        if (!c) {
            pos = at + 1;
            continue;
        }
        if (is_white_space(*c)) return at;
    }
    return std::string_view::npos;
}

bool is_reserved_name(std::string_view name) { return name == "K" || parse_register(name).has_value(); }

std::optional<std::uint64_t> parse_decimal_u64(std::string_view s) {
    if (s.empty()) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : s) {
        if (!is_ascii_digit(c)) return std::nullopt;
        std::uint64_t d = static_cast<std::uint64_t>(c - '0');
        if (v > (UINT64_MAX - d) / 10) return std::nullopt;
        v = v * 10 + d;
    }
    return v;
}

class Assembler {
public:
    explicit Assembler(std::string_view source) : source_(source) {}

    Result<Program, std::vector<AsmError>> run() {
        pass1();
        pass2();
        if (!program_.labels.count("encrypt")) error(1, "missing required 'encrypt:' label");
        if (!errors_.empty()) {
            std::stable_sort(errors_.begin(), errors_.end(),
                             [](const AsmError& a, const AsmError& b) { return a.line < b.line; });
            return Err<std::vector<AsmError>>{std::move(errors_)};
        }
        if (program_.instrs.empty()) {
            return Err<std::vector<AsmError>>{{AsmError{1, "program has no instructions"}}};
        }
        program_.encrypt = program_.labels.at("encrypt");
        if (auto it = program_.labels.find("decrypt"); it != program_.labels.end()) program_.decrypt = it->second;
        if (auto it = program_.labels.find("setup"); it != program_.labels.end()) program_.setup = it->second;
        return std::move(program_);
    }

private:
    struct Queued {
        std::uint64_t line;
        std::string_view text;
    };

    void error(std::uint64_t line, std::string msg) { errors_.push_back(AsmError{line, std::move(msg)}); }

    // [SECTION] pass 1: labels and directives
    void pass1() {
        std::uint64_t line_no = 0;
        std::size_t start = 0;
        while (start <= source_.size()) {
            std::size_t nl = source_.find('\n', start);
            std::size_t end = nl == std::string_view::npos ? source_.size() : nl;
            std::string_view line = source_.substr(start, end - start);
            ++line_no;
            if (nl != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
            pass1_line(line_no, line);
            if (nl == std::string_view::npos) break;
            start = nl + 1;
        }
    }

    void pass1_line(std::uint64_t line_no, std::string_view raw) {
        std::string_view text = trim_white_space(strip_comment(raw));
        while (!text.empty()) {
            std::size_t colon = text.find(':');
            if (colon == std::string_view::npos) break;
            std::string_view label = trim_white_space(text.substr(0, colon));
            if (label.empty() || !is_identifier(label)) break;
            if (is_reserved_name(label)) {
                error(line_no, fmt::format("'{}' is reserved and can't be a label", label));
            } else if (program_.labels.count(std::string(label))) {
                error(line_no, fmt::format("label '{}' defined twice", label));
            } else {
                program_.labels.emplace(std::string(label), queued_.size());
            }
            // The end is trimmed already; trimming it again would rescan the rest for every label.
            text = trim_start_white_space(text.substr(colon + 1));
        }
        if (text.empty()) return;
        if (text.front() == '.') {
            directive(line_no, text);
        } else {
            queued_.push_back(Queued{line_no, text});
        }
    }

    // Number, constant, symbol address or K.
    Result<std::uint32_t> resolve_value(std::string_view operand) const {
        std::string_view t = trim_white_space(operand);
        if (auto n = parse_number(t)) return *n;
        std::string name(t);
        if (auto it = program_.consts.find(name); it != program_.consts.end()) return it->second;
        if (const Symbol* s = find_symbol(t)) return s->addr;
        if (t == "K") return 0u;
        return fail(fmt::format("'{}' is not a number, register, constant or symbol", t));
    }

    const Symbol* find_symbol(std::string_view name) const {
        auto it = symbol_index_.find(name);
        return it == symbol_index_.end() ? nullptr : &program_.symbols[it->second];
    }

    bool defined_name(std::string_view name) const {
        return find_symbol(name) != nullptr || program_.consts.count(std::string(name)) != 0;
    }

    // Places count words at the next free word; false (with the error) when they don't fit.
    bool reserve(std::uint64_t line_no, std::string_view name, const std::vector<std::uint32_t>& words,
                 std::uint64_t count) {
        std::uint64_t available = MEMORY_WORDS - next_free_;
        if (count > available) {
            error(line_no, fmt::format("out of memory: only {} words available", available));
            return false;
        }
        for (std::size_t i = 0; i < words.size(); ++i) program_.memory[next_free_ + i] = words[i];
        symbol_index_.emplace(std::string(name), program_.symbols.size());
        program_.symbols.push_back(
            Symbol{std::string(name), next_free_, static_cast<std::uint32_t>(count)});
        next_free_ += static_cast<std::uint32_t>(count);
        return true;
    }

    void directive(std::uint64_t line_no, std::string_view text) {
        std::vector<std::string_view> words = split_white_space(text.substr(1));
        std::string word = words.empty() ? std::string() : lowercase(words[0]);
        std::vector<std::string_view> args;
        if (words.size() > 1) args.assign(words.begin() + 1, words.end());

        if (word == "name") {
            std::string_view name = text.size() > 5 ? trim_white_space(text.substr(5)) : std::string_view();
            while (!name.empty() && name.front() == '"') name.remove_prefix(1);
            while (!name.empty() && name.back() == '"') name.remove_suffix(1);
            program_.name = std::string(name);
        } else if (word == "block") {
            auto v = args.empty() ? std::nullopt : parse_decimal_u64(args[0]);
            if (v && (*v == 32 || *v == 64 || *v == 128)) {
                program_.block_bits = static_cast<std::uint32_t>(*v);
            } else {
                error(line_no, ".block must be 32, 64 or 128");
            }
        } else if (word == "key") {
            auto v = args.empty() ? std::nullopt : parse_decimal_u64(args[0]);
            if (v && *v >= 32 && *v <= 256 && *v % 32 == 0) {
                program_.key_bits = static_cast<std::uint32_t>(*v);
            } else {
                error(line_no, ".key must be a multiple of 32 between 32 and 256");
            }
        } else if (word == "const") {
            if (args.size() != 2 || !is_identifier(args[0]) || is_reserved_name(args[0])) {
                error(line_no, "usage: .const NAME value");
                return;
            }
            auto v = resolve_value(args[1]);
            if (!v) {
                error(line_no, v.error());
                return;
            }
            program_.consts[std::string(args[0])] = *v;
        } else if (word == "data" || word == "table") {
            if (args.empty() || !is_identifier(args[0]) || is_reserved_name(args[0])) {
                error(line_no, fmt::format("usage: .{} NAME values…", word));
                return;
            }
            if (defined_name(args[0])) {
                error(line_no, fmt::format("'{}' already defined", args[0]));
                return;
            }
            std::vector<std::uint32_t> values;
            for (std::size_t a = 1; a < args.size(); ++a) {
                std::string_view rest = args[a];
                while (true) {
                    std::size_t comma = rest.find(',');
                    std::string_view piece = trim_white_space(rest.substr(0, comma));
                    if (!piece.empty()) {
                        auto v = resolve_value(piece);
                        if (v) {
                            values.push_back(*v);
                        } else {
                            error(line_no, v.error());
                        }
                    }
                    if (comma == std::string_view::npos) break;
                    rest = rest.substr(comma + 1);
                }
            }
            reserve(line_no, args[0], values, values.size());
        } else if (word == "space") {
            if (args.empty() || !is_identifier(args[0]) || is_reserved_name(args[0])) {
                error(line_no, "usage: .space NAME values…");
                return;
            }
            if (defined_name(args[0])) {
                error(line_no, fmt::format("'{}' already defined", args[0]));
                return;
            }
            auto count = args.size() > 1 ? parse_number(args[1]) : std::nullopt;
            if (!count || *count == 0) {
                error(line_no, "usage: .space NAME count");
                return;
            }
            reserve(line_no, args[0], {}, *count);
        } else {
            error(line_no, fmt::format("unknown directive '.{}'", word));
        }
    }

    // [SECTION] pass 2: instructions
    void pass2() {
        program_.instrs.reserve(queued_.size());
        for (const Queued& q : queued_) {
            Instr in;
            auto msg = instruction(q.text, in);
            if (msg) {
                error(q.line, std::move(*msg));
                in = Instr{};
            }
            in.line = static_cast<std::uint32_t>(std::min<std::uint64_t>(q.line, UINT32_MAX));
            program_.instrs.push_back(in);
        }
    }

    static std::vector<std::string_view> split_operands(std::string_view rest) {
        std::vector<std::string_view> out;
        if (rest.empty()) return out;
        int depth = 0;
        std::size_t start = 0;
        for (std::size_t i = 0; i < rest.size(); ++i) {
            char c = rest[i];
            if (c == '[') {
                ++depth;
            } else if (c == ']') {
                if (depth > 0) --depth;
            } else if (c == ',' && depth == 0) {
                out.push_back(trim_white_space(rest.substr(start, i - start)));
                start = i + 1;
            }
        }
        std::string_view last = trim_white_space(rest.substr(start));
        if (!last.empty()) out.push_back(last);
        return out;
    }

    using Msg = std::optional<std::string>;

    static Msg reg_operand(std::string_view op, std::uint8_t& out) {
        auto r = parse_register(op);
        if (!r) return fmt::format("expected a register r0–r15, got '{}'", op);
        out = *r;
        return std::nullopt;
    }

    Msg src_operand(std::string_view op, Src& out) const {
        if (auto r = parse_register(op)) {
            out = Src{true, *r};
            return std::nullopt;
        }
        auto v = resolve_value(op);
        if (!v) return v.error();
        out = Src{false, *v};
        return std::nullopt;
    }

    Msg label_operand(std::string_view op, std::uint64_t& out) const {
        auto it = program_.labels.find(std::string(trim_white_space(op)));
        if (it == program_.labels.end()) return fmt::format("unknown label '{}'", op);
        out = it->second;
        return std::nullopt;
    }

    Msg table_operand(std::string_view op, std::uint32_t needed, std::uint32_t& out) const {
        const Symbol* s = find_symbol(op);
        if (!s) return fmt::format("unknown table '{}' (define it with .table)", op);
        if (s->size < needed) {
            return fmt::format("table '{}' has {} entries; this instruction needs at least {}", op, s->size, needed);
        }
        out = s->addr;
        return std::nullopt;
    }

    Msg mem_operand(std::string_view op, MemOperand& out) const {
        std::string_view t = trim_white_space(op);
        if (t.size() < 2 || t.front() != '[' || t.back() != ']') {
            return fmt::format("memory operand must look like [K + r1], got '{}'", op);
        }
        std::string_view inside = t.substr(1, t.size() - 2);
        MemOperand m;
        bool any = false;
        bool negative = false;
        std::size_t start = 0;
        for (std::size_t i = 0; i <= inside.size(); ++i) {
            if (i < inside.size() && inside[i] != '+' && inside[i] != '-') continue;
            std::string_view term = trim_white_space(inside.substr(start, i - start));
            if (!term.empty()) {
                any = true;
                if (auto r = parse_register(term)) {
                    if (negative) return std::string("registers can only be added in an address, not subtracted");
                    if (m.reg_count == 2) return std::string("at most two registers in an address");
                    m.regs[m.reg_count++] = *r;
                } else {
                    auto v = resolve_value(term);
                    if (!v) return v.error();
                    m.offset = negative ? m.offset - *v : m.offset + *v;
                }
            }
            if (i < inside.size()) negative = inside[i] == '-';
            start = i + 1;
        }
        if (!any) return std::string("empty memory operand []");
        out = m;
        return std::nullopt;
    }

    Msg instruction(std::string_view text, Instr& in) const {
        std::size_t ws = find_white_space(text);
        std::string mnemonic = lowercase(text.substr(0, ws));
        std::string_view rest = ws == std::string_view::npos ? std::string_view() : trim_white_space(text.substr(ws));
        std::vector<std::string_view> ops = split_operands(rest);

        struct Shape {
            const char* name;
            InstrKind kind;
            AluOp op;
            std::size_t count;
        };
        static constexpr Shape shapes[] = {
            {"mov", InstrKind::Mov, AluOp::Add, 2},    {"add", InstrKind::Alu, AluOp::Add, 2},
            {"sub", InstrKind::Alu, AluOp::Sub, 2},    {"mul", InstrKind::Alu, AluOp::Mul, 2},
            {"xor", InstrKind::Alu, AluOp::Xor, 2},    {"and", InstrKind::Alu, AluOp::And, 2},
            {"or", InstrKind::Alu, AluOp::Or, 2},      {"shl", InstrKind::Alu, AluOp::Shl, 2},
            {"shr", InstrKind::Alu, AluOp::Shr, 2},    {"rol", InstrKind::Alu, AluOp::Rol, 2},
            {"ror", InstrKind::Alu, AluOp::Ror, 2},    {"not", InstrKind::Not, AluOp::Add, 1},
            {"swap", InstrKind::Swap, AluOp::Add, 2},  {"ld", InstrKind::Ld, AluOp::Add, 2},
            {"st", InstrKind::St, AluOp::Add, 2},      {"sbox8", InstrKind::Sbox8, AluOp::Add, 2},
            {"sbox4", InstrKind::Sbox4, AluOp::Add, 2}, {"jmp", InstrKind::Jmp, AluOp::Add, 1},
            {"call", InstrKind::Call, AluOp::Add, 1},  {"jz", InstrKind::Jz, AluOp::Add, 2},
            {"jnz", InstrKind::Jnz, AluOp::Add, 2},    {"loop", InstrKind::Loop, AluOp::Add, 2},
            {"jeq", InstrKind::Jeq, AluOp::Add, 3},    {"jlt", InstrKind::Jlt, AluOp::Add, 3},
            {"ret", InstrKind::Ret, AluOp::Add, 0},    {"halt", InstrKind::Halt, AluOp::Add, 0},
            {"nop", InstrKind::Nop, AluOp::Add, 0},
        };
        const Shape* shape = nullptr;
        for (const Shape& s : shapes) {
            if (mnemonic == s.name) shape = &s;
        }
        if (!shape) return fmt::format("unknown instruction '{}'", mnemonic);
        if (ops.size() != shape->count) {
            return fmt::format("'{}' takes {} operand(s), got {}", mnemonic, shape->count, ops.size());
        }
        in.kind = shape->kind;
        if (shape->kind == InstrKind::Alu) in.op = shape->op;
        Msg m;
        switch (shape->kind) {
            case InstrKind::Mov:
            case InstrKind::Alu:
                if ((m = reg_operand(ops[0], in.rd))) return m;
                return src_operand(ops[1], in.src);
            case InstrKind::Not:
                return reg_operand(ops[0], in.rd);
            case InstrKind::Swap:
                if ((m = reg_operand(ops[0], in.rd))) return m;
                return reg_operand(ops[1], in.rb);
            case InstrKind::Ld:
                if ((m = reg_operand(ops[0], in.rd))) return m;
                return mem_operand(ops[1], in.mem);
            case InstrKind::St:
                if ((m = mem_operand(ops[0], in.mem))) return m;
                return src_operand(ops[1], in.src);
            case InstrKind::Sbox8:
            case InstrKind::Sbox4:
                if ((m = reg_operand(ops[0], in.rd))) return m;
                return table_operand(ops[1], shape->kind == InstrKind::Sbox8 ? 256 : 16, in.table);
            case InstrKind::Jmp:
            case InstrKind::Call:
                return label_operand(ops[0], in.target);
            case InstrKind::Jz:
            case InstrKind::Jnz:
            case InstrKind::Loop:
                if ((m = reg_operand(ops[0], in.rd))) return m;
                return label_operand(ops[1], in.target);
            case InstrKind::Jeq:
            case InstrKind::Jlt:
                if ((m = reg_operand(ops[0], in.rd))) return m;
                if ((m = src_operand(ops[1], in.src))) return m;
                return label_operand(ops[2], in.target);
            case InstrKind::Ret:
            case InstrKind::Halt:
            case InstrKind::Nop:
                return std::nullopt;
        }
        return std::nullopt;
    }

    std::string_view source_;
    Program program_;
    std::vector<Queued> queued_;
    std::vector<AsmError> errors_;
    // Zero-word symbols are unlimited, so lookups must not walk the list.
    std::map<std::string, std::size_t, std::less<>> symbol_index_;
    std::uint32_t next_free_ = DATA_START;
};

}  // namespace

std::string_view strip_comment(std::string_view line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == ';' || c == '#')) {
            return line.substr(0, i);
        }
    }
    return line;
}

std::optional<std::uint32_t> parse_number(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    for (char c : text) {
        if (c != '_') s += c;
    }
    std::string_view t = s;
    bool negative = false;
    if (!t.empty() && t.front() == '-') {
        negative = true;
        t.remove_prefix(1);
    }
    unsigned radix = 10;
    if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        radix = 16;
        t.remove_prefix(2);
    } else if (t.size() >= 2 && t[0] == '0' && (t[1] == 'b' || t[1] == 'B')) {
        radix = 2;
        t.remove_prefix(2);
    } else if (!t.empty() && t.front() == '+') {
        t.remove_prefix(1);
    }
    if (t.empty()) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : t) {
        unsigned d;
        if (c >= '0' && c <= '9') {
            d = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            d = static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            d = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        if (d >= radix) return std::nullopt;
        v = v * radix + d;
        // Anything at or past 2^32 is no number, so stopping here also rules out 64-bit overflow.
        if (v > UINT32_MAX) return std::nullopt;
    }
    std::uint32_t value = static_cast<std::uint32_t>(v);
    return negative ? static_cast<std::uint32_t>(0u - value) : value;
}

std::optional<std::uint8_t> parse_register(std::string_view text) {
    std::string t = lowercase(trim_white_space(text));
    if (t.size() < 2 || t[0] != 'r') return std::nullopt;
    std::string_view digits = std::string_view(t).substr(1);
    if (digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    unsigned v = 0;
    for (char c : digits) {
        if (!is_ascii_digit(c)) return std::nullopt;
        v = v * 10 + static_cast<unsigned>(c - '0');
        if (v >= 16) return std::nullopt;
    }
    return static_cast<std::uint8_t>(v);
}

bool is_identifier(std::string_view text) {
    if (text.empty() || !(is_ascii_letter(text[0]) || text[0] == '_')) return false;
    return std::all_of(text.begin() + 1, text.end(),
                       [](char c) { return is_ascii_letter(c) || is_ascii_digit(c) || c == '_'; });
}

Result<Program, std::vector<AsmError>> assemble(std::string_view source) { return Assembler(source).run(); }

}  // namespace qm::emu
