/*
 * Measures, limits, prints and compares the notebook's values. A list gets its weight and nesting
 * depth from its items once, in of_list, and the check functions compare such figures with the
 * limits, returning an error or nullopt. ListBuilder applies check_size before it takes an item
 * and hands the finished items to of_list. Printing and comparison recurse through nested lists,
 * which is why the depth limit matters to them.
 */
#include "notebook/value.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace qm::notebook {

const char* const VALUE_TOO_LARGE_MESSAGE = "value too large (the limit is 16 MiB per value)";
const char* const LIST_TOO_DEEP_MESSAGE = "lists nested too deeply (limit 1000 levels)";

std::string int_too_large_message(std::uint64_t bits) {
    return fmt::format("result would be ~{} bits (the limit is {} bits)", bits, MAX_INT_BITS);
}

std::string text_too_large_message(std::uint64_t bytes) {
    return fmt::format("text would be {} bytes (the limit is {} bytes)", bytes, MAX_TEXT_BYTES);
}

const char* plot_kind_word(PlotKind kind) {
    switch (kind) {
        case PlotKind::Line: return "line";
        case PlotKind::Scatter: return "scatter";
        case PlotKind::Bar: return "bar";
    }
    return "line";
}

// GMP reports one digit for zero in any base, so zero is handled apart. The sign does not count:
// -8 has 4 bits.
std::uint64_t bit_length(const mpz_class& v) {
    return sgn(v) == 0 ? 0 : mpz_sizeinbase(v.get_mpz_t(), 2);
}

// A 64-bit limb holds under 20 decimal digits and takes 8 bytes, so 21 per limb bounds both
// the text and the memory; the base covers the sign and the object itself.
std::size_t int_weight(const mpz_class& v) { return 16 + 21 * mpz_size(v.get_mpz_t()); }

// The starting 32 and 1 match ListBuilder's, so both ways reach the same totals. Two booleans give
// 32 + 2 * (16 + 2) = 68 at depth 1; a list holding that list has depth 2. An empty list weighs
// 32.
Value Value::of_list(std::vector<Value> items) {
    ListData d;
    d.weight = 32;
    d.depth = 1;
    for (const Value& item : items) {
        d.weight += item.weight() + LIST_ITEM_OVERHEAD;
        d.depth = std::max(d.depth, item.depth() + 1);
    }
    d.items = std::move(items);
    // The index of the variant alternative must equal the position in ValueKind, since kind()
    // casts one to the other.
    return Value(Data(std::in_place_index<3>, std::make_shared<const ListData>(std::move(d))));
}

const std::vector<Value>& Value::as_list() const { return std::get<3>(data_)->items; }

std::size_t Value::weight() const {
    switch (kind()) {
        case ValueKind::Int: return int_weight(as_int());
        case ValueKind::Bool: return 16;
        case ValueKind::Str: return 32 + as_str().size();
        case ValueKind::List: return std::get<3>(data_)->weight;
        case ValueKind::Plot: {
            const Plot& p = as_plot();
            // A point is two doubles of 8 bytes, so a plot titled "ab" with 3 points weighs 64 + 2
            // + 48 = 114.
            return 64 + p.title.size() + 16 * p.points.size();
        }
    }
    return 0;
}

std::size_t Value::depth() const { return kind() == ValueKind::List ? std::get<3>(data_)->depth : 0; }

// A filled result is a refusal and nullopt means the size is allowed. The limits are inclusive, so
// depth 1000 passes and 1001 fails; when both are exceeded the depth is reported.
std::optional<Error> check_size(std::size_t weight, std::size_t depth) {
    if (depth > MAX_LIST_DEPTH) return error(LIST_TOO_DEEP_MESSAGE);
    if (weight > MAX_VALUE_WEIGHT) return error(VALUE_TOO_LARGE_MESSAGE);
    return std::nullopt;
}

std::optional<Error> check_int_bits(std::uint64_t bits) {
    if (bits > MAX_INT_BITS) return error(int_too_large_message(bits));
    return std::nullopt;
}

std::optional<Error> check_text_bytes(std::uint64_t bytes) {
    if (bytes > MAX_TEXT_BYTES) return error(text_too_large_message(bytes));
    return std::nullopt;
}

// The new totals are stored only after the check passes, so a refused item leaves the builder as
// it was.
std::optional<Error> ListBuilder::push(Value v) {
    std::size_t weight = data_.weight + v.weight() + LIST_ITEM_OVERHEAD;
    std::size_t depth = std::max(data_.depth, v.depth() + 1);
    if (auto e = check_size(weight, depth)) return e;
    data_.weight = weight;
    data_.depth = depth;
    data_.items.push_back(std::move(v));
    return std::nullopt;
}

Value ListBuilder::finish() && { return Value::of_list(std::move(data_.items)); }

const char* type_name(const Value& v) {
    switch (v.kind()) {
        case ValueKind::Int: return "integer";
        case ValueKind::Bool: return "boolean";
        case ValueKind::Str: return "string";
        case ValueKind::List: return "list";
        case ValueKind::Plot: return "plot";
    }
    return "integer";
}

namespace {

void append_text(std::string& out, const Value& v) {
    switch (v.kind()) {
        case ValueKind::Int: {
            const mpz_class& n = v.as_int();
            std::size_t start = out.size();
            // The estimated length leaves out the minus sign and the closing zero byte, hence the
            // 2 more, and it may be one digit too high, hence the cut below. For -5 the buffer
            // grows by 3 and is cut back to 2.
            out.resize(start + mpz_sizeinbase(n.get_mpz_t(), 10) + 2);
            mpz_get_str(out.data() + start, 10, n.get_mpz_t());
            out.resize(start + std::char_traits<char>::length(out.data() + start));
            break;
        }
        case ValueKind::Bool: out += v.as_bool() ? "true" : "false"; break;
        case ValueKind::Str:
            out += '"';
            out += v.as_str();
            out += '"';
            break;
        case ValueKind::List: {
            out += '[';
            bool first = true;
            for (const Value& item : v.as_list()) {
                if (!first) out += ", ";
                first = false;
                append_text(out, item);
            }
            out += ']';
            break;
        }
        case ValueKind::Plot: {
            const Plot& p = v.as_plot();
            out += '<';
            out += plot_kind_word(p.kind);
            out += " plot";
            if (!p.title.empty()) {
                out += " \"";
                out += p.title;
                out += '"';
            }
            out += fmt::format(": {} points>", p.points.size());
            break;
        }
    }
}

}  // namespace

std::string to_text(const Value& v) {
    std::string out;
    append_text(out, v);
    return out;
}

// Zero, false, the empty text and the empty list are false; a plot is true even without points.
bool truth(const Value& v) {
    switch (v.kind()) {
        case ValueKind::Int: return sgn(v.as_int()) != 0;
        case ValueKind::Bool: return v.as_bool();
        case ValueKind::Str: return !v.as_str().empty();
        case ValueKind::List: return !v.as_list().empty();
        case ValueKind::Plot: return true;
    }
    return true;
}

bool equal(const Value& a, const Value& b) {
    // Kinds are not converted, so the integer 1 and true are unequal.
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case ValueKind::Int: return a.as_int() == b.as_int();
        case ValueKind::Bool: return a.as_bool() == b.as_bool();
        case ValueKind::Str: return a.as_str() == b.as_str();
        case ValueKind::List: {
            const auto& x = a.as_list();
            const auto& y = b.as_list();
            if (x.size() != y.size()) return false;
            for (std::size_t i = 0; i < x.size(); ++i)
                if (!equal(x[i], y[i])) return false;
            return true;
        }
        case ValueKind::Plot: {
            const Plot& p = a.as_plot();
            const Plot& q = b.as_plot();
            if (p.kind != q.kind || p.title != q.title || p.points.size() != q.points.size()) return false;
            // Points compare as doubles, so a plot with a NaN coordinate is not equal even to
            // itself.
            for (std::size_t i = 0; i < p.points.size(); ++i)
                if (!(p.points[i].first == q.points[i].first) || !(p.points[i].second == q.points[i].second))
                    return false;
            return true;
        }
    }
    return false;
}

}  // namespace qm::notebook
