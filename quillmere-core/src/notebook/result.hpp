#pragma once
// Outcome of an operation a user's input can make fail: a value or the message to show.
#include <string>
#include <utility>
#include <variant>

namespace qm::notebook {

struct Error {
    std::string message;
};

inline Error error(std::string message) { return Error{std::move(message)}; }

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : data_(std::in_place_index<0>, std::move(value)) {}
    Result(Error e) : data_(std::in_place_index<1>, std::move(e)) {}

    bool ok() const { return data_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() & { return std::get<0>(data_); }
    const T& value() const& { return std::get<0>(data_); }
    T&& value() && { return std::get<0>(std::move(data_)); }
    const std::string& message() const { return std::get<1>(data_).message; }
    Error take_error() && { return std::get<1>(std::move(data_)); }

private:
    std::variant<T, Error> data_;
};

}  // namespace qm::notebook

// Binds the value of a Result expression to `var`, or returns its error from the enclosing function.
#define QM_CONCAT_INNER(a, b) a##b
#define QM_CONCAT(a, b) QM_CONCAT_INNER(a, b)
#define QM_TRY_IMPL(tmp, var, expr)          \
    auto tmp = (expr);                       \
    if (!tmp.ok()) return std::move(tmp).take_error(); \
    var = std::move(tmp).value()
#define QM_TRY(var, expr) QM_TRY_IMPL(QM_CONCAT(qm_try_, __LINE__), var, expr)
