#pragma once
// What the key-formation section works out each frame: the base point and its order, the
// clamps of k, a and b, the traced public key, Eve's brute force and the toy ECDH, with
// their texts. The tab draws these and feeds its widgets' changes back into the state.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ec/curve.hpp"
#include "ec/state.hpp"

namespace qm::ec {

inline constexpr std::string_view KEY_TEXTBOOK_LABEL = "Textbook F₁₇, G = (5,1)";
void apply_key_textbook(EllipticState& state);  // "17", "2", "2" and a rebuild

// U: the largest scalar offered, n − 1 when n ≥ 3, else 1.
std::uint64_t scalar_upper(std::uint64_t n);
// 0 becomes 1, anything above U becomes U.
std::uint64_t clamp_scalar(std::uint64_t k, std::uint64_t upper);
// "🎲 random": (h mod U) + 1 with h = (bits of the input time · 0x9E3779B97F4A7C15 mod 2^64) >> 11.
std::uint64_t random_private_key(double input_time, std::uint64_t upper);

struct KeyBase {
    Point g;
    std::uint64_t n = 0;      // ord(G), from the view's stored group order
    std::uint64_t upper = 1;  // U
};
// Clamps key_g_index to the last point (stored back); the view must be present.
KeyBase key_base(EllipticState& state);
std::string base_point_note(std::uint64_t n, std::uint64_t group_order);  // "ord(G) = n = …,  #E = …"
std::string private_key_note(std::uint64_t n);                             // "(secret, 1 ≤ k < n = …)"

// Adds G to 𝒪 up to n times; the first i with i·G = Q.
std::optional<std::uint64_t> eve_steps(const Curve& curve, const Point& g, const Point& q, std::uint64_t n);
std::string eve_text(std::uint64_t steps);

struct TraceRow {
    std::string bit;
    std::string_view operation;
    bool add = false;  // Q's colour for "add" rows, the curve colour for "double" rows
    std::string reached;  // "{s}·G"
    std::string point;
};
std::string trace_heading(std::uint64_t k);  // "k = … = 0b…  → double-and-add, MSB first:"
std::vector<TraceRow> trace_rows(const std::vector<ScalarStep>& steps);
std::string steps_note(std::size_t steps, std::uint64_t k);

struct EcdhTexts {
    std::string alice_secret, bob_secret;
    std::string alice_public, bob_public;
    std::string alice_shared, bob_shared;
    bool agree = false;
    std::string verdict;  // the success line, or the error line's message
};
EcdhTexts ecdh_texts(const EcdhDemo& demo);

struct KeyFrame {
    KeyBase base;
    std::uint64_t k = 1;
    TraceResult trace;  // k·G: the public key and its steps
    std::optional<std::uint64_t> eve;
    EcdhDemo ecdh;
};
// The section's work for one frame with no widget input: clamps the index, k, a and b
// (written back), then traces k·G, runs Eve's search and the exchange. The view must be present.
KeyFrame key_frame(EllipticState& state);

}  // namespace qm::ec
