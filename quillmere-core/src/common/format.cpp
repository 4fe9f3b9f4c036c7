/*
 * Turns doubles and integers into display text. The shortest forms first reduce the value to a
 * digit string and a decimal point position, then lay those digits out in plain or exponent form
 * with no further rounding. The fixed-precision forms leave rounding to fmt, except the half-away
 * one, which rounds an exact decimal expansion by hand. Infinities and NaN are answered first,
 * because the digit handling expects a finite value.
 */
#include "common/format.hpp"

#include <fmt/format.h>

#include <cmath>

namespace qm {

namespace {

// value = 0.digits × 10^point; digits has no leading or trailing zeros (empty for zero).
struct Decimal {
    bool negative = false;
    std::string digits;
    int point = 0;
};

// 25000000 gives digits "25" and point 8; 0.00123 gives "123" and point -2.
Decimal shortest_decimal(double v) {
    Decimal d;
    // signbit also sees the sign of -0.0, which a comparison with zero would miss, so
    // float_display shows "-0".
    d.negative = std::signbit(v);
    // fmt's "{}" gives the shortest round-trip digits, sometimes in exponent form.
    std::string text = fmt::format("{}", std::fabs(v));
    int exponent = 0;
    if (const auto e = text.find('e'); e != std::string::npos) {
        exponent = std::stoi(text.substr(e + 1));
        text.resize(e);
    }
    const auto dot = text.find('.');
    const int int_len = static_cast<int>(dot == std::string::npos ? text.size() : dot);
    std::string digits;
    for (char c : text)
        if (c != '.') digits.push_back(c);
    int point = int_len + exponent;
    std::size_t lead = 0;
    while (lead < digits.size() && digits[lead] == '0') ++lead;
    digits.erase(0, lead);
    // Each leading zero dropped moves the point one place left. Dropping trailing zeros leaves it
    // alone, because the point is counted from the front.
    point -= static_cast<int>(lead);
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    d.digits = digits;
    d.point = digits.empty() ? 0 : point;
    return d;
}

std::string non_finite(double v) {
    // NaN has to be tested first: it compares false with 0 and would come out as "inf".
    if (std::isnan(v)) return "NaN";
    return v < 0 ? "-inf" : "inf";
}

// "2.50e+07" -> "2.50e7", "1.0e-03" -> "1.0e-3".
std::string compact_exponent(const std::string& text) {
    const auto e = text.find('e');
    if (e == std::string::npos) return text;
    const int exponent = std::stoi(text.substr(e + 1));
    return text.substr(0, e + 1) + std::to_string(exponent);
}

}  // namespace

std::string float_display(double v) {
    if (!std::isfinite(v)) return non_finite(v);
    const Decimal d = shortest_decimal(v);
    std::string out = d.negative ? "-" : "";
    if (d.digits.empty()) return out + "0";
    const int n = static_cast<int>(d.digits.size());
    // Three layouts by point position: "123" with -2 gives "0.00123", "25" with 8 is padded to
    // "25000000", and "125" with 2 is split into "12.5".
    if (d.point <= 0) {
        out.append("0.");
        out.append(static_cast<std::size_t>(-d.point), '0');
        out.append(d.digits);
    } else if (d.point >= n) {
        out.append(d.digits);
        out.append(static_cast<std::size_t>(d.point - n), '0');
    } else {
        out.append(d.digits, 0, static_cast<std::size_t>(d.point));
        out.push_back('.');
        out.append(d.digits, static_cast<std::size_t>(d.point));
    }
    return out;
}

std::string float_exp(double v) {
    if (!std::isfinite(v)) return non_finite(v);
    const Decimal d = shortest_decimal(v);
    std::string out = d.negative ? "-" : "";
    if (d.digits.empty()) return out + "0e0";
    out += d.digits[0];
    if (d.digits.size() > 1) {
        out.push_back('.');
        out.append(d.digits, 1);
    }
    out.push_back('e');
    // The digits stand for 0.d1d2..., so putting the point after the first digit lowers the
    // exponent by one: "25" with point 8 becomes "2.5e7".
    out.append(std::to_string(d.point - 1));
    return out;
}

std::string float_exp_prec(double v, int decimals) {
    if (!std::isfinite(v)) return non_finite(v);
    return compact_exponent(fmt::format("{:.{}e}", v, decimals));
}

std::string float_fixed(double v, int decimals) {
    if (!std::isfinite(v)) return non_finite(v);
    return fmt::format("{:.{}f}", v, decimals);
}

std::string float_fixed_half_away(double v, int decimals) {
    if (!std::isfinite(v)) return non_finite(v);
    if (decimals < 0) decimals = 0;
    // 1100 fraction digits hold every double exactly, so the tie test below is exact.
    std::string exact = fmt::format("{:.1100f}", std::fabs(v));
    const auto dot = exact.find('.');
    std::string int_part = exact.substr(0, dot);
    std::string frac = exact.substr(dot + 1);
    // Integer and fraction digits are joined without the point, so a carry can run straight from
    // one into the other.
    std::string kept = int_part + frac.substr(0, static_cast<std::size_t>(decimals));
    // One digit decides: 5 or more means at least half a unit is cut off, whatever follows. The
    // index relies on decimals staying within the 1100 fraction digits.
    const bool round_up = frac[static_cast<std::size_t>(decimals)] >= '5';
    if (round_up) {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') kept[static_cast<std::size_t>(i--)] = '0';
        // The carry ran through nothing but nines. For 9.99 with one decimal, "99" becomes "00",
        // then "100"; int_part grows to two characters so that the split below gives "10.0".
        if (i < 0) {
            kept.insert(kept.begin(), '1');
            int_part.insert(int_part.begin(), '0');
        } else {
            ++kept[static_cast<std::size_t>(i)];
        }
    }
    std::string out = kept.substr(0, int_part.size());
    if (decimals > 0) {
        out.push_back('.');
        out.append(kept, int_part.size());
    }
    // A negative value that rounds to zero loses its sign: -0.04 with one decimal gives "0.0",
    // where float_fixed gives "-0.0".
    const bool all_zero = out.find_first_not_of("0.") == std::string::npos;
    if (std::signbit(v) && !all_zero) out.insert(out.begin(), '-');
    return out;
}

std::string i64_to_string(std::int64_t v) { return fmt::format("{}", v); }

std::string format_int_list(std::span<const std::int64_t> values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size() && i < 8; ++i) {
        if (i > 0) out += ", ";
        out += i64_to_string(values[i]);
    }
    if (values.size() > 8) out += ", …";
    out += "]";
    return out;
}

std::string u64_to_string(std::uint64_t v) { return fmt::format("{}", v); }

std::string u128_to_string(unsigned __int128 v) {
    if (v == 0) return "0";
    std::string out;
    // Digits come out lowest first, so each goes in at the front. The largest value has 39 digits,
    // which keeps the repeated shifting cheap.
    while (v != 0) {
        out.insert(out.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    }
    return out;
}

std::string u128_to_hex(unsigned __int128 v) {
    static constexpr char digits[] = "0123456789abcdef";
    if (v == 0) return "0";
    std::string out;
    while (v != 0) {
        out.insert(out.begin(), digits[static_cast<int>(v & 0xF)]);
        v >>= 4;
    }
    return out;
}

}  // namespace qm
