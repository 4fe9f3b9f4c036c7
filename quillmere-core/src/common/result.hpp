#pragma once
// A value or what the user did wrong: the cores hand these back instead of throwing.
#include <string>
#include <utility>
#include <variant>

namespace qm {

template <class E>
struct Err {
    E error;
};

// The common case: the error is the exact message text shown to the user.
using Error = Err<std::string>;
inline Error fail(std::string text) { return Error{std::move(text)}; }

template <class T, class E = std::string>
class Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(Err<E> err) : v_(std::in_place_index<1>, std::move(err.error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<0>(v_); }
    T& value() & { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }
    const E& error() const { return std::get<1>(v_); }

    bool operator==(const Result&) const = default;

private:
    std::variant<T, E> v_;
};

}  // namespace qm
