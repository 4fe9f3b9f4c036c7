#pragma once
// Montgomery arithmetic modulo an odd n, for the loops that run once per x or per point
// (counting, order searches). Values stay in Montgomery form (x·R mod n) inside those loops;
// every product still goes through a double-width intermediate. Word is uint32_t for n < 2^32
// (cheaper products) or uint64_t for any odd n below 2^64.
#include <cstdint>
#include <type_traits>

namespace qm::ec::detail {

template <class Word>
class Montgomery {
public:
    using Wide = std::conditional_t<sizeof(Word) == 4, std::uint64_t, unsigned __int128>;
    static constexpr int BITS = 8 * sizeof(Word);

    explicit Montgomery(Word n) : n_(n) {
        // Newton's iteration: an odd n is its own inverse modulo 8, each step doubles the bits.
        Word inv = n;
        for (int i = 0; i < 5; ++i) inv = static_cast<Word>(inv * static_cast<Word>(Word(2) - n * inv));
        n_inv_ = inv;
        one_ = static_cast<Word>((Wide(1) << BITS) % n);
        r2_ = static_cast<Word>((Wide(one_) * one_) % n);
    }

    Word modulus() const { return n_; }
    Word one() const { return one_; }

    // a·b·R⁻¹ mod n for a, b < n. With m = lo·n⁻¹ the low words of t and m·n agree, so
    // (t − m·n)/R is the difference of the high words, in (−n, n).
    Word mul(Word a, Word b) const {
        const Wide t = Wide(a) * b;
        const Word lo = static_cast<Word>(t);
        const Word hi = static_cast<Word>(t >> BITS);
        const Word m = static_cast<Word>(lo * n_inv_);
        const Word mh = static_cast<Word>((Wide(m) * n_) >> BITS);
        const Word r = static_cast<Word>(hi - mh);
        return hi < mh ? static_cast<Word>(r + n_) : r;
    }
    Word sqr(Word a) const { return mul(a, a); }

    Word add(Word a, Word b) const {
        Word s = static_cast<Word>(a + b);
        if (s < a || s >= n_) s = static_cast<Word>(s - n_);  // the carry case wraps back correctly
        return s;
    }
    Word sub(Word a, Word b) const { return a >= b ? static_cast<Word>(a - b) : static_cast<Word>(a - b + n_); }

    // Plain value (any size) into Montgomery form and back.
    Word to(std::uint64_t v) const { return mul(static_cast<Word>(v % n_), r2_); }
    std::uint64_t from(Word v) const { return mul(v, 1); }

    Word pow(Word base, std::uint64_t e) const {
        Word result = one_;
        while (e != 0) {
            if (e & 1) result = mul(result, base);
            base = sqr(base);
            e >>= 1;
        }
        return result;
    }
    // Fermat: n is prime wherever this is used.
    Word inv(Word v) const { return pow(v, std::uint64_t(n_) - 2); }

private:
    Word n_;
    Word n_inv_;
    Word one_;
    Word r2_;
};

}  // namespace qm::ec::detail
