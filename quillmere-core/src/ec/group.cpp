#include "ec/group.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "common/format.hpp"
#include "ec/concat.hpp"
#include "ec/montgomery.hpp"

namespace qm::ec {

namespace {

using detail::Montgomery;

// Independent values worked in lockstep, so the multiplier pipelines overlap them.
constexpr std::size_t LANES = 16;

// [SECTION] Counting

template <class Word>
std::uint64_t count_points(const Curve& curve) {
    const std::uint64_t p = curve.p();
    const Montgomery<Word> m(static_cast<Word>(p));
    // f(x) = x³ + ax + b stepped by finite differences: additions only per x.
    Word f = m.to(curve.b());
    Word d1 = m.add(m.one(), m.to(curve.a()));  // f(x+1) − f(x) at x = 0
    Word d2 = m.to(6);                          // second difference 6x + 6 at x = 0
    const Word d3 = m.to(6);
    const std::uint64_t e = (p - 1) / 2;
    int top = 63;
    while (((e >> top) & 1) == 0) --top;

    std::uint64_t count = 1;  // 𝒪
    std::array<Word, LANES> r{}, acc{};
    for (std::uint64_t x = 0; x < p; x += LANES) {
        const std::size_t lanes = static_cast<std::size_t>(std::min<std::uint64_t>(LANES, p - x));
        for (std::size_t l = 0; l < LANES; ++l) {
            if (l < lanes) {
                r[l] = f;
                f = m.add(f, d1);
                d1 = m.add(d1, d2);
                d2 = m.add(d2, d3);
            } else {
                r[l] = 0;
            }
        }
        // Euler's criterion r^((p−1)/2), left to right over the fixed exponent.
        acc = r;
        for (int i = top - 1; i >= 0; --i) {
            for (std::size_t l = 0; l < LANES; ++l) acc[l] = m.sqr(acc[l]);
            if ((e >> i) & 1)
                for (std::size_t l = 0; l < LANES; ++l) acc[l] = m.mul(acc[l], r[l]);
        }
        for (std::size_t l = 0; l < lanes; ++l) count += r[l] == 0 ? 1 : (acc[l] == m.one() ? 2 : 0);
    }
    return count;
}

// [SECTION] Order search in Jacobian coordinates (no inversion at all; z = 0 is 𝒪)

template <class Word>
class OrderEngine {
public:
    struct Jac {
        Word x, y, z;
    };
    struct Aff {
        Word x, y;
    };

    OrderEngine(const Curve& curve, std::uint64_t n)
        : m_(static_cast<Word>(curve.p())), a_(m_.to(curve.a())), n_(n), factors_(prime_factors(n)) {}

    Aff to_affine(XY p) const { return {m_.to(p.x), m_.to(p.y)}; }

    // Orders of up to LANES points (n·P = 𝒪 for each, n being the group order).
    void orders(std::span<const XY> points, std::uint64_t* out) const {
        const std::size_t lanes = points.size();
        std::array<Aff, LANES> base{};
        for (std::size_t l = 0; l < LANES; ++l) base[l] = to_affine(points[std::min(l, lanes - 1)]);
        std::array<std::uint64_t, LANES> order{};
        order.fill(1);
        std::array<Jac, LANES> q{};
        for (const PrimePower& f : factors_) {
            std::uint64_t qe = 1;
            for (std::uint32_t i = 0; i < f.exponent; ++i) qe *= f.prime;
            mul_affine(base, n_ / qe, q);
            std::array<bool, LANES> done{};
            // q holds prime^j · (n/prime^e)·P; the prime part of the order is the first such 𝒪.
            for (std::uint32_t j = 0; j < f.exponent; ++j) {
                bool all_done = true;
                for (std::size_t l = 0; l < LANES; ++l) {
                    if (done[l]) continue;
                    if (q[l].z == 0) {
                        done[l] = true;
                    } else {
                        order[l] *= f.prime;
                        all_done = false;
                    }
                }
                // The last multiple is 𝒪 because n·P is: no need to form it.
                if (all_done || j + 1 == f.exponent) break;
                mul_jac(q, f.prime);
            }
        }
        std::copy_n(order.begin(), lanes, out);
    }

private:
    Jac infinity() const { return {m_.one(), m_.one(), 0}; }

    // A zero y gives z = 0, so a point of order 2 doubles to 𝒪 without a branch.
    Jac dbl(const Jac& p) const {
        const Word xx = m_.sqr(p.x), yy = m_.sqr(p.y), yyyy = m_.sqr(yy), zz = m_.sqr(p.z);
        Word s = m_.mul(p.x, yy);
        s = m_.add(s, s);
        s = m_.add(s, s);
        const Word mm = m_.add(m_.add(m_.add(xx, xx), xx), m_.mul(a_, m_.sqr(zz)));
        const Word x3 = m_.sub(m_.sub(m_.sqr(mm), s), s);
        Word y8 = m_.add(yyyy, yyyy);
        y8 = m_.add(y8, y8);
        y8 = m_.add(y8, y8);
        const Word y3 = m_.sub(m_.mul(mm, m_.sub(s, x3)), y8);
        const Word z = m_.mul(p.y, p.z);
        return {x3, y3, m_.add(z, z)};
    }

    Jac madd(const Jac& p, const Aff& q) const {
        if (p.z == 0) return {q.x, q.y, m_.one()};
        const Word z1z1 = m_.sqr(p.z);
        const Word u2 = m_.mul(q.x, z1z1);
        const Word s2 = m_.mul(q.y, m_.mul(p.z, z1z1));
        const Word h = m_.sub(u2, p.x), r = m_.sub(s2, p.y);
        if (h == 0) return r == 0 ? dbl(p) : infinity();
        const Word hh = m_.sqr(h), hhh = m_.mul(h, hh), v = m_.mul(p.x, hh);
        const Word x3 = m_.sub(m_.sub(m_.sub(m_.sqr(r), hhh), v), v);
        const Word y3 = m_.sub(m_.mul(r, m_.sub(v, x3)), m_.mul(p.y, hhh));
        return {x3, y3, m_.mul(p.z, h)};
    }

    Jac add(const Jac& p, const Jac& q) const {
        if (p.z == 0) return q;
        if (q.z == 0) return p;
        const Word z1z1 = m_.sqr(p.z), z2z2 = m_.sqr(q.z);
        const Word u1 = m_.mul(p.x, z2z2), u2 = m_.mul(q.x, z1z1);
        const Word s1 = m_.mul(p.y, m_.mul(q.z, z2z2)), s2 = m_.mul(q.y, m_.mul(p.z, z1z1));
        const Word h = m_.sub(u2, u1), r = m_.sub(s2, s1);
        if (h == 0) return r == 0 ? dbl(p) : infinity();
        const Word hh = m_.sqr(h), hhh = m_.mul(h, hh), v = m_.mul(u1, hh);
        const Word x3 = m_.sub(m_.sub(m_.sub(m_.sqr(r), hhh), v), v);
        const Word y3 = m_.sub(m_.mul(r, m_.sub(v, x3)), m_.mul(s1, hhh));
        return {x3, y3, m_.mul(m_.mul(p.z, q.z), h)};
    }

    static int top_bit(std::uint64_t k) {
        int top = 63;
        while (((k >> top) & 1) == 0) --top;
        return top;
    }

    using Lane = std::array<Word, LANES>;

    // The lockstep ladder below works stage by stage across all lanes (structure of arrays),
    // so each stage offers the multiplier LANES independent products.
    void dbl_lanes(Lane& x, Lane& y, Lane& z) const {
        Lane xx, yy, zz, yyyy, s, mm, x3;
        for (std::size_t l = 0; l < LANES; ++l) {
            xx[l] = m_.sqr(x[l]);
            yy[l] = m_.sqr(y[l]);
            zz[l] = m_.sqr(z[l]);
        }
        for (std::size_t l = 0; l < LANES; ++l) {
            yyyy[l] = m_.sqr(yy[l]);
            s[l] = m_.mul(x[l], yy[l]);
            zz[l] = m_.sqr(zz[l]);
            z[l] = m_.mul(y[l], z[l]);
        }
        for (std::size_t l = 0; l < LANES; ++l) {
            s[l] = m_.add(s[l], s[l]);
            s[l] = m_.add(s[l], s[l]);
            mm[l] = m_.add(m_.add(m_.add(xx[l], xx[l]), xx[l]), m_.mul(a_, zz[l]));
            z[l] = m_.add(z[l], z[l]);
        }
        for (std::size_t l = 0; l < LANES; ++l) x3[l] = m_.sub(m_.sub(m_.sqr(mm[l]), s[l]), s[l]);
        for (std::size_t l = 0; l < LANES; ++l) {
            Word y8 = m_.add(yyyy[l], yyyy[l]);
            y8 = m_.add(y8, y8);
            y8 = m_.add(y8, y8);
            y[l] = m_.sub(m_.mul(mm[l], m_.sub(s[l], x3[l])), y8);
            x[l] = x3[l];
        }
    }

    void madd_lanes(Lane& x, Lane& y, Lane& z, const std::array<Aff, LANES>& q) const {
        Lane z1z1, u2, z1c, s2, h, r, hh, hhh, v, x3, y3, z3;
        for (std::size_t l = 0; l < LANES; ++l) z1z1[l] = m_.sqr(z[l]);
        for (std::size_t l = 0; l < LANES; ++l) {
            u2[l] = m_.mul(q[l].x, z1z1[l]);
            z1c[l] = m_.mul(z[l], z1z1[l]);
        }
        for (std::size_t l = 0; l < LANES; ++l) {
            s2[l] = m_.mul(q[l].y, z1c[l]);
            h[l] = m_.sub(u2[l], x[l]);
        }
        for (std::size_t l = 0; l < LANES; ++l) {
            r[l] = m_.sub(s2[l], y[l]);
            hh[l] = m_.sqr(h[l]);
        }
        for (std::size_t l = 0; l < LANES; ++l) {
            hhh[l] = m_.mul(h[l], hh[l]);
            v[l] = m_.mul(x[l], hh[l]);
            z3[l] = m_.mul(z[l], h[l]);
        }
        for (std::size_t l = 0; l < LANES; ++l)
            x3[l] = m_.sub(m_.sub(m_.sub(m_.sqr(r[l]), hhh[l]), v[l]), v[l]);
        for (std::size_t l = 0; l < LANES; ++l)
            y3[l] = m_.sub(m_.mul(r[l], m_.sub(v[l], x3[l])), m_.mul(y[l], hhh[l]));
        for (std::size_t l = 0; l < LANES; ++l) {
            // The rare lanes: an accumulator at 𝒪, or equal to ±the base.
            if (z[l] == 0 || h[l] == 0) {
                const Jac j = madd({x[l], y[l], z[l]}, q[l]);
                x[l] = j.x;
                y[l] = j.y;
                z[l] = j.z;
            } else {
                x[l] = x3[l];
                y[l] = y3[l];
                z[l] = z3[l];
            }
        }
    }

    // out = k·base in every lane, k ≥ 1, the same bit pattern for all lanes.
    void mul_affine(const std::array<Aff, LANES>& base, std::uint64_t k, std::array<Jac, LANES>& out) const {
        Lane x, y, z;
        for (std::size_t l = 0; l < LANES; ++l) {
            x[l] = base[l].x;
            y[l] = base[l].y;
            z[l] = m_.one();
        }
        for (int i = top_bit(k) - 1; i >= 0; --i) {
            dbl_lanes(x, y, z);
            if ((k >> i) & 1) madd_lanes(x, y, z, base);
        }
        for (std::size_t l = 0; l < LANES; ++l) out[l] = {x[l], y[l], z[l]};
    }

    void mul_jac(std::array<Jac, LANES>& pts, std::uint64_t k) const {
        const std::array<Jac, LANES> base = pts;
        for (int i = top_bit(k) - 1; i >= 0; --i) {
            for (std::size_t l = 0; l < LANES; ++l) pts[l] = dbl(pts[l]);
            if ((k >> i) & 1)
                for (std::size_t l = 0; l < LANES; ++l) pts[l] = add(pts[l], base[l]);
        }
    }

    Montgomery<Word> m_;
    Word a_;
    std::uint64_t n_;
    Factorisation factors_;
};

// Calls visit(index, order) for the points in order until it returns false.
template <class Word, class Visit>
void walk_orders(const Curve& curve, std::span<const XY> points, std::uint64_t n, Visit&& visit) {
    const OrderEngine<Word> engine(curve, n);
    std::array<std::uint64_t, LANES> order{};
    for (std::size_t i = 0; i < points.size(); i += LANES) {
        const std::size_t lanes = std::min(LANES, points.size() - i);
        engine.orders(points.subspan(i, lanes), order.data());
        for (std::size_t l = 0; l < lanes; ++l)
            if (!visit(i + l, order[l])) return;
    }
}

template <class Visit>
void walk_orders_any(const Curve& curve, std::span<const XY> points, std::uint64_t n, Visit&& visit) {
    if (points.empty()) return;
    if (curve.p() <= std::numeric_limits<std::uint32_t>::max())
        walk_orders<std::uint32_t>(curve, points, n, visit);
    else
        walk_orders<std::uint64_t>(curve, points, n, visit);
}

}  // namespace

std::uint64_t group_order(const Curve& curve) {
    if (curve.p() <= std::numeric_limits<std::uint32_t>::max()) return count_points<std::uint32_t>(curve);
    return count_points<std::uint64_t>(curve);
}

Factorisation prime_factors(std::uint64_t n) {
    Factorisation out;
    if (n < 2) return out;
    auto square_fits = [](std::uint64_t d, std::uint64_t rest) {
        const unsigned __int128 dd = static_cast<unsigned __int128>(d) * d;
        return dd <= rest;  // d·d beyond 64 bits never fits
    };
    for (std::uint64_t d = 2; square_fits(d, n); d += (d == 2 ? 1 : 2)) {
        if (n % d != 0) continue;
        std::uint32_t e = 0;
        while (n % d == 0) {
            n /= d;
            ++e;
        }
        out.push_back({d, e});
    }
    if (n > 1) out.push_back({n, 1});
    return out;
}

std::uint64_t order_given_factors(const Curve& curve, const Point& p, std::uint64_t n, const Factorisation& factors) {
    if (p.is_infinity()) return 1;
    if (factors.empty()) return n;
    std::uint64_t m = n;
    for (const PrimePower& f : factors) {
        while (m % f.prime == 0) {
            if (!scalar_mul_plain(curve, p, m / f.prime).is_infinity()) break;
            m /= f.prime;
        }
    }
    return m;
}

std::uint64_t point_order(const Curve& curve, const Point& p) {
    const std::uint64_t n = group_order(curve);
    return order_given_factors(curve, p, n, prime_factors(n));
}

namespace {

// Residues below ENUMERATE_MAX_P < 2^20: sums of two stay far inside 32 signed bits.
using Small = std::int32_t;
// Four lanes in one 128-bit register (the x86-64 baseline has no wider ones).
typedef Small Lanes __attribute__((vector_size(16)));
constexpr std::size_t STEP_LANES = sizeof(Lanes) / sizeof(Small);

// u + v mod p by a sign mask rather than a compare, so it stays in the vector unit.
Lanes add_lanes(Lanes u, Lanes v, Lanes p) {
    const Lanes t = u + v - p;
    return t + ((t >> 31) & p);  // t < 0 exactly when u + v < p
}

// A polynomial of degree at most 3 stepped by finite differences in STRIDE interleaved
// streams: stream l walks t = l, l + STRIDE, …, so each step is a few vector additions, where
// one chain of differences would be a serial add-reduce per value. The streams sit in two
// registers of lanes, so each register's chain of additions overlaps the other's.
class Stepper {
public:
    static constexpr std::size_t STRIDE = 2 * STEP_LANES;

    // value(t) must be reduced modulo p.
    template <class Value>
    Stepper(Small p, Value&& value) : p_(Lanes{} + p) {
        std::array<std::array<Small, STRIDE>, 4> diff{};
        for (std::size_t l = 0; l < STRIDE; ++l) {
            // Forward differences of value at l, l + STRIDE, l + 2·STRIDE, l + 3·STRIDE.
            std::array<Small, 4> d{};
            for (std::size_t k = 0; k < 4; ++k) d[k] = value(l + k * STRIDE);
            for (std::size_t order = 1; order < 4; ++order)
                for (std::size_t k = 3; k >= order; --k) d[k] = d[k] >= d[k - 1] ? d[k] - d[k - 1] : d[k] + p - d[k - 1];
            for (std::size_t k = 0; k < 4; ++k) diff[k][l] = d[k];
        }
        for (std::size_t g = 0; g < 2; ++g) {
            std::memcpy(&lo_[g], diff[0].data() + g * STEP_LANES, sizeof(Lanes));
            std::memcpy(&d1_[g], diff[1].data() + g * STEP_LANES, sizeof(Lanes));
            std::memcpy(&d2_[g], diff[2].data() + g * STEP_LANES, sizeof(Lanes));
            std::memcpy(&d3_[g], diff[3].data() + g * STEP_LANES, sizeof(Lanes));
        }
    }

    // The next count values of t (count a multiple of STRIDE), in order of t.
    // Not inlined: inside the caller's loop GCC spills the differences to the stack.
    [[gnu::noinline]] void fill(Small* out, std::size_t count) {
        // Named locals, not arrays: GCC keeps these in registers across the loop.
        Lanes a0 = lo_[0], a1 = d1_[0], a2 = d2_[0];
        Lanes b0 = lo_[1], b1 = d1_[1], b2 = d2_[1];
        const Lanes a3 = d3_[0], b3 = d3_[1], p = p_;
        for (std::size_t i = 0; i < count; i += STRIDE) {
            for (std::size_t l = 0; l < STEP_LANES; ++l) {
                out[i + l] = a0[l];
                out[i + STEP_LANES + l] = b0[l];
            }
            a0 = add_lanes(a0, a1, p);
            b0 = add_lanes(b0, b1, p);
            a1 = add_lanes(a1, a2, p);
            b1 = add_lanes(b1, b2, p);
            a2 = add_lanes(a2, a3, p);
            b2 = add_lanes(b2, b3, p);
        }
        lo_[0] = a0;
        d1_[0] = a1;
        d2_[0] = a2;
        lo_[1] = b0;
        d1_[1] = b1;
        d2_[1] = b2;
    }

private:
    Lanes p_;
    // Per register: the values and their three differences; the third is constant.
    Lanes lo_[2]{}, d1_[2]{}, d2_[2]{}, d3_[2]{};
};

}  // namespace

std::variant<std::vector<XY>, std::string> enumerate_points(const Curve& curve) {
    const std::uint64_t p = curve.p();
    if (p > ENUMERATE_MAX_P) return detail::cat({"p too large to enumerate (max ", u64_to_string(ENUMERATE_MAX_P), ")"});
    const Small ps = static_cast<Small>(p);
    // Work goes in blocks whose values and points stay in the first-level cache.
    constexpr std::size_t BLOCK = 512;
    // Lookups land anywhere in the table: each one is prefetched this many values ahead.
    constexpr std::size_t AHEAD = 16;
    static_assert(BLOCK % Stepper::STRIDE == 0 && AHEAD % Stepper::STRIDE == 0);
    alignas(16) std::array<Small, BLOCK + AHEAD> values;

    // Each square maps to its smaller root (at most ⌊p/2⌋ < 2^19) with, above it, how many
    // points it gives: 1 for the root 0, else 2; 0 (none) for the rest. Counting straight
    // from the entry keeps the per-x work below to a mask and a shift.
    constexpr int COUNT_SHIFT = 20;
    constexpr std::uint32_t ROOT_MASK = (1u << COUNT_SHIFT) - 1;
    std::vector<std::uint32_t> root(p, 0);
    // No entry is hit twice: the other root of y² is p − y > p/2, so "only when still none"
    // needs no test (and the scattered writes need no reads).
    Stepper squares(ps, [p](std::uint64_t y) { return static_cast<Small>(y * y % p); });
    const std::uint64_t roots = p / 2 + 1;
    for (std::uint64_t y = 0; y < roots; y += BLOCK) {
        squares.fill(values.data(), BLOCK);
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(BLOCK, roots - y));
        for (std::size_t i = 0; i < n; ++i) root[values[i]] = static_cast<std::uint32_t>(y + i) | (2u << COUNT_SHIFT);
    }
    root[0] = 1u << COUNT_SHIFT;  // y = 0

    // values[i] = f(x + i) for the block at x, AHEAD more computed already for the prefetches.
    const std::uint64_t a = curve.a(), b = curve.b();
    Stepper cubic(ps, [p, a, b](std::uint64_t x) {
        return static_cast<Small>((x * x % p * x + a * x + b) % p);  // all below 2^62
    });
    cubic.fill(values.data(), AHEAD);
    for (std::size_t i = 0; i < AHEAD; ++i) __builtin_prefetch(&root[values[i]]);
    // Hasse bounds the count, so the list never moves after this.
    std::vector<XY> points;
    points.reserve(static_cast<std::size_t>(p + 2 * std::sqrt(static_cast<double>(p)) + 2));
    // The points of a block, written without branches (whether x has 0, 1 or 2 points is as
    // good as random) and then appended: each x writes two slots and keeps 0, 1 or 2.
    std::array<XY, 2 * BLOCK> block;
    for (std::uint64_t x = 0; x < p; x += BLOCK) {
        cubic.fill(values.data() + AHEAD, BLOCK);
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(BLOCK, p - x));
        XY* out = block.data();
        for (std::size_t i = 0; i < n; ++i) {
            __builtin_prefetch(&root[values[i + AHEAD]]);
            const std::uint32_t entry = root[values[i]];
            const std::uint64_t y0 = entry & ROOT_MASK;
            out[0] = {x + i, y0};
            out[1] = {x + i, p - y0};
            out += entry >> COUNT_SHIFT;
        }
        // An element loop, not insert: glibc's memmove takes a string-move path at this size
        // that is slower here than plain vector stores.
        for (const XY* q = block.data(); q != out; ++q) points.push_back(*q);
        std::copy_n(values.data() + BLOCK, AHEAD, values.data());
    }
    return points;  // ascending in x, then y, by construction
}

std::vector<std::uint64_t> orders_of_points(const Curve& curve, std::span<const XY> points, std::uint64_t n) {
    std::vector<std::uint64_t> out(points.size());
    walk_orders_any(curve, points, n, [&](std::size_t i, std::uint64_t h) {
        out[i] = h;
        return true;
    });
    return out;
}

std::vector<XY> generators_among(const Curve& curve, std::span<const XY> points, std::uint64_t n) {
    std::vector<XY> out;
    walk_orders_any(curve, points, n, [&](std::size_t i, std::uint64_t h) {
        if (h == n) out.push_back(points[i]);
        return true;
    });
    return out;
}

std::optional<XY> best_base_point_among(const Curve& curve, std::span<const XY> points, std::uint64_t n) {
    std::optional<XY> best;
    std::uint64_t best_order = 1;
    walk_orders_any(curve, points, n, [&](std::size_t i, std::uint64_t h) {
        if (h > best_order) {
            best_order = h;
            best = points[i];
        }
        return h != n;
    });
    return best;
}

// Both enumerate before counting: for a p too large to enumerate the count alone would run
// for ages before the error could be returned.
std::variant<std::vector<XY>, std::string> generators(const Curve& curve) {
    auto points = enumerate_points(curve);
    if (auto* err = std::get_if<std::string>(&points)) return *err;
    return generators_among(curve, std::get<std::vector<XY>>(points), group_order(curve));
}

std::variant<std::optional<XY>, std::string> best_base_point(const Curve& curve) {
    auto points = enumerate_points(curve);
    if (auto* err = std::get_if<std::string>(&points)) return *err;
    return best_base_point_among(curve, std::get<std::vector<XY>>(points), group_order(curve));
}

std::vector<Point> multiples_of_point(const Curve& curve, const Point& p, std::uint64_t count) {
    std::vector<Point> out;
    if (count == 0) return out;
    out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, 1u << 16)));
    Point acc = p;
    out.push_back(acc);
    while (out.size() < count && !acc.is_infinity()) {
        acc = point_sum(curve, acc, p);
        out.push_back(acc);
    }
    return out;
}

}  // namespace qm::ec
