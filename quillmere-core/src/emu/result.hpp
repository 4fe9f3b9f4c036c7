#pragma once
// A value or what went wrong; the emulator hands these back instead of throwing.
#include <string>
#include <utility>
#include <variant>

namespace qm::emu {

template <class E>
struct Err {
    E error;
};

inline Err<std::string> fail(std::string text) { return Err<std::string>{std::move(text)}; }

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
    const T* operator->() const { return &std::get<0>(v_); }
    T* operator->() { return &std::get<0>(v_); }
    const T& operator*() const { return std::get<0>(v_); }
    T& operator*() { return std::get<0>(v_); }

    const E& error() const { return std::get<1>(v_); }

private:
    std::variant<T, E> v_;
};

// Success without a value.
struct Done {
    bool operator==(const Done&) const = default;
};

}  // namespace qm::emu
