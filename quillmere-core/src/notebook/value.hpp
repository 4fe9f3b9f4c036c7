#pragma once
// The notebook's values: integers, booleans, texts, lists and plots. Values are immutable
// once built and own everything they hold; a copy is a deep copy.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <gmpxx.h>

#include "notebook/result.hpp"

namespace qm::notebook {

// [SECTION] Resource limits
// A single line must not be able to exhaust memory or the stack; GMP aborts the whole
// program when an allocation fails, so sizes are checked before it is asked.
inline constexpr std::uint64_t MAX_INT_BITS = 4'000'000;         // any integer result
inline constexpr std::size_t MAX_TEXT_BYTES = 4'194'304;         // any text value
inline constexpr std::size_t MAX_VALUE_WEIGHT = 16u << 20;       // any value, see weight()
inline constexpr std::size_t MAX_VARIABLES_WEIGHT = 64u << 20;   // all variables together
inline constexpr std::size_t MAX_LIST_DEPTH = 1000;              // lists inside lists

std::string int_too_large_message(std::uint64_t bits);
std::string text_too_large_message(std::uint64_t bytes);
extern const char* const VALUE_TOO_LARGE_MESSAGE;
extern const char* const LIST_TOO_DEEP_MESSAGE;

// [SECTION] Values
// Values never change once built, so copies share the storage of texts, lists and plots:
// a copy behaves as a deep copy and costs nothing, however large the value.
enum class PlotKind { Line, Scatter, Bar };

const char* plot_kind_word(PlotKind kind);

struct Plot {
    std::string title;  // empty: no title
    std::vector<std::pair<double, double>> points;
    PlotKind kind = PlotKind::Line;
};

enum class ValueKind { Int, Bool, Str, List, Plot };

class Value;

struct ListData {
    std::vector<Value> items;
    std::size_t weight = 0;  // cached: lists never change after they are built
    std::size_t depth = 1;
};

class Value {
public:
    Value() : data_(mpz_class(0)) {}
    static Value of_int(mpz_class v) { return Value(Data(std::in_place_index<0>, std::move(v))); }
    static Value of_int(long v) { return of_int(mpz_class(v)); }
    static Value of_bool(bool v) { return Value(Data(std::in_place_index<1>, v)); }
    static Value of_str(std::string v) {
        return Value(Data(std::in_place_index<2>, std::make_shared<const std::string>(std::move(v))));
    }
    // Unchecked: callers that may exceed the limits build through ListBuilder.
    static Value of_list(std::vector<Value> items);
    static Value of_plot(Plot p) {
        return Value(Data(std::in_place_index<4>, std::make_shared<const Plot>(std::move(p))));
    }

    ValueKind kind() const { return static_cast<ValueKind>(data_.index()); }
    bool is_int() const { return kind() == ValueKind::Int; }
    bool is_list() const { return kind() == ValueKind::List; }
    bool is_str() const { return kind() == ValueKind::Str; }

    const mpz_class& as_int() const { return std::get<0>(data_); }
    bool as_bool() const { return std::get<1>(data_); }
    const std::string& as_str() const { return *std::get<2>(data_); }
    const std::vector<Value>& as_list() const;
    const Plot& as_plot() const { return *std::get<4>(data_); }

    // Rough size in bytes, an upper bound for both its memory and its text form.
    std::size_t weight() const;
    // 0 for everything but lists; a list is one deeper than its deepest item.
    std::size_t depth() const;

private:
    using Data = std::variant<mpz_class, bool, std::shared_ptr<const std::string>, std::shared_ptr<const ListData>,
                              std::shared_ptr<const Plot>>;
    explicit Value(Data d) : data_(std::move(d)) {}
    Data data_;
};

std::size_t int_weight(const mpz_class& v);
inline constexpr std::size_t LIST_ITEM_OVERHEAD = 2;

// Builds a list while keeping it inside the value limits.
class ListBuilder {
public:
    ListBuilder() = default;
    void reserve(std::size_t n) { data_.items.reserve(n); }
    // Checks the value against the limits before taking it.
    std::optional<Error> push(Value v);
    std::size_t size() const { return data_.items.size(); }
    Value finish() &&;

private:
    ListData data_{{}, 32, 1};
};

// Whether a value of this weight and depth may exist.
std::optional<Error> check_size(std::size_t weight, std::size_t depth);
std::optional<Error> check_int_bits(std::uint64_t bits);
std::optional<Error> check_text_bytes(std::uint64_t bytes);
std::uint64_t bit_length(const mpz_class& v);  // of |v|, 0 for 0

const char* type_name(const Value& v);
std::string to_text(const Value& v);
bool truth(const Value& v);
bool equal(const Value& a, const Value& b);

}  // namespace qm::notebook
