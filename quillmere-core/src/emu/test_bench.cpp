/*
 * Measures how a cipher program behaves under one key and turns the figures into pass or fail
 * lines. test_bench prepares the key once, then sends its stages through a single Runner, whose
 * instruction counts later give the cost per block. The stages also share one stream of random
 * blocks, so their order decides which blocks each of them sees. The first failing run ends the
 * bench with its error instead of a partial report. The verdicts are built last, from the finished
 * report, and test_bench_job adds AES figures for comparison.
 */
#include "emu/test_bench.hpp"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "cipher/aes_compare.hpp"
#include "cipher/avalanche.hpp"
#include "emu/draws.hpp"

namespace qm::emu {

namespace {

// Runs E and D under one prepared key on one machine, counting the instructions of E.
class Runner {
public:
    // Keeps a reference to the prepared key, which must outlive the Runner; test_bench holds both
    // as locals, the key declared first. The machine is built once and reused for the calls that
    // follow.
    explicit Runner(const PreparedKey& pk) : pk_(pk), machine_(new_machine(pk)) {}

    Result<Block> encrypt(Block x) {
        auto r = run_entry(pk_, machine_, pk_.program.encrypt, x);
        if (!r) return fail(r.error());
        // Only successful encryptions reach the counters, and steps and blocks grow together, so
        // their quotient stays a true average.
        steps_ += r->steps;
        blocks_ += 1;
        return r->output;
    }
    // Requires a program with a decrypt entry, since the optional is dereferenced unchecked; the
    // round trip calls it only under has_decrypt. Its steps are left out so that the cost
    // describes encryption alone.
    Result<Block> decrypt(Block y) {
        auto r = run_entry(pk_, machine_, *pk_.program.decrypt, y);
        if (!r) return fail(r.error());
        return r->output;
    }
    std::uint64_t steps() const { return steps_; }
    std::uint64_t blocks() const { return blocks_; }

private:
    const PreparedKey& pk_;
    Machine machine_;
    std::uint64_t steps_ = 0;
    std::uint64_t blocks_ = 0;
};

// Bit b of the key: bit 0 is the most significant bit of the first word.
std::vector<std::uint32_t> flip_key_bit(const std::vector<std::uint32_t>& key, std::uint32_t key_bits, std::uint32_t b) {
    // Sized from the declared key width, so a short key is padded with zero words and surplus
    // words are dropped. The caller's key stays untouched, and each flip starts again from the
    // original.
    std::vector<std::uint32_t> k(key_bits / 32, 0);
    for (std::size_t i = 0; i < k.size() && i < key.size(); ++i) k[i] = key[i];
    // Bit numbers run from the top of each word: b = 0 flips bit 31 of word 0, and b = 33 flips
    // bit 30 of word 1. b must be below key_bits, or the index leaves the vector.
    k[b / 32] ^= 1u << (31 - b % 32);
    return k;
}

// Adds seven lines whatever the outcome, because each check contributes exactly one in each of its
// branches. The round_trip field is read only when has_decrypt is true, which is also when
// test_bench fills it.
std::vector<VerdictLine> verdicts(const TestBenchReport& r, std::uint64_t samples, bool has_decrypt) {
    std::vector<VerdictLine> v;
    if (!has_decrypt) {
        v.push_back({"no 'decrypt:' entry — can't check that encryption is reversible", false});
    } else if (r.round_trip->first == r.round_trip->second) {
        v.push_back({fmt::format("decrypt(encrypt(x)) = x for all {} random blocks", r.round_trip->second), true});
    } else {
        v.push_back({fmt::format("ROUND TRIP FAILS: only {}/{} blocks decrypt correctly", r.round_trip->first,
                                 r.round_trip->second),
                     false});
    }
    if (r.affine) {
        v.push_back({"AFFINE: E(a)⊕E(b)⊕E(c) = E(a⊕b⊕c) — a few known plaintexts break it with linear algebra", false});
    } else {
        v.push_back({"not affine over GF(2) (passes the linearity check)", true});
    }
    v.push_back({fmt::format("plaintext avalanche {:.1f}% (ideal 50%)", 100.0 * r.plaintext_avalanche),
                 std::abs(r.plaintext_avalanche - 0.5) < 0.02});
    std::string sac = fmt::format("worst single-bit bias {:.2f} (strict avalanche: ideal ≈ 0)", r.worst_bias);
    // With few samples even an ideal cipher shows large single-cell deviations, so the line is
    // marked as not passed and says why, instead of being measured against a meaningless limit.
    if (samples < STRICT_AVALANCHE_MIN_SAMPLES) {
        v.push_back({sac + fmt::format(" (too few samples to judge; use at least {})", STRICT_AVALANCHE_MIN_SAMPLES),
                     false});
    } else {
        v.push_back({sac, r.worst_bias < strict_avalanche_limit(r.block_bits, samples)});
    }
    // The tolerance is wider than for plaintext because less data stands behind it: a 128-bit key
    // yields 512 changed ciphertexts, while 64 samples of a 64-bit block yield 4096.
    v.push_back({fmt::format("key avalanche {:.1f}% (ideal 50%)", 100.0 * r.key_avalanche),
                 std::abs(r.key_avalanche - 0.5) < 0.03});
    std::size_t passing = static_cast<std::size_t>(
        std::count_if(r.keystream_tests.begin(), r.keystream_tests.end(), [](const auto& t) { return t.pass; }));
    v.push_back({fmt::format("{}/{} NIST-style randomness tests pass on the CTR keystream", passing,
                             r.keystream_tests.size()),
                 passing == r.keystream_tests.size()});
    double per_byte = r.cost_per_block / static_cast<double>(r.block_bits / 8);
    v.push_back({fmt::format("cost: {:.0f} instructions per block ({:.1f} per byte)", r.cost_per_block, per_byte), true});
    return v;
}

}  // namespace

double strict_avalanche_limit(std::uint64_t block_bits, std::uint64_t samples) {
    double n = static_cast<double>(block_bits);
    double s = static_cast<double>(std::max<std::uint64_t>(samples, 1));
    // Hoeffding's bound for one cell, 2·exp(−2St²), summed over n² cells and set to 1%, gives t =
    // sqrt(ln(200n²) / 2S). For n = 64 and S = 64 that is sqrt(13.62 / 128) ≈ 0.33. From 109
    // samples on, the formula drops below 0.25 for this n and the floor takes over.
    return std::max(0.25, std::sqrt(std::log(200.0 * n * n) / (2.0 * s)));
}

Result<TestBenchReport> test_bench(const Program& program, const std::vector<std::uint32_t>& key_words,
                                   const TestBenchOptions& options) {
    auto prepared = prepare_key(program, key_words, STEP_BUDGET);
    if (!prepared) return fail(prepared.error());
    const PreparedKey& pk = *prepared;
    const std::uint32_t n = program.block_bits;
    const Block mask = block_mask(n);
    const bool has_decrypt = program.decrypt.has_value();
    BlockDraws draws(options.seed);
    Runner run(pk);

    TestBenchReport r;
    r.name = program.name;
    r.block_bits = n;
    r.key_bits = program.key_bits;
    r.setup_steps = pk.setup_steps;

    // Round trip
    if (has_decrypt) {
        std::uint64_t good = 0;
        for (std::uint64_t b = 0; b < ROUND_TRIP_BLOCKS; ++b) {
            Block x = draws.block(n);
            auto y = run.encrypt(x);
            if (!y) return fail(y.error());
            auto z = run.decrypt(*y);
            if (!z) return fail(z.error());
            if (b == 0) r.round_trip_example = RoundTripExample{x, *y, *z};
            if (*z == x) ++good;
        }
        r.round_trip = std::make_pair(good, ROUND_TRIP_BLOCKS);
    }

    // Affine test: stops at the first triple that breaks linearity
    r.affine = true;
    // An affine map satisfies the identity for any triple, so one mismatch settles the matter,
    // while 32 matches are strong evidence but no proof. Stopping early also draws fewer blocks,
    // which shifts the ones used by later stages.
    for (std::uint64_t t = 0; t < AFFINE_TRIPLES; ++t) {
        Block a = draws.block(n), b = draws.block(n), c = draws.block(n);
        auto ea = run.encrypt(a);
        if (!ea) return fail(ea.error());
        auto eb = run.encrypt(b);
        if (!eb) return fail(eb.error());
        auto ec = run.encrypt(c);
        if (!ec) return fail(ec.error());
        auto eabc = run.encrypt(a ^ b ^ c);
        if (!eabc) return fail(eabc.error());
        if ((*ea ^ *eb ^ *ec) != *eabc) {
            r.affine = false;
            break;
        }
    }

    // Plaintext and strict avalanche
    const std::uint64_t samples = std::max<std::uint64_t>(options.samples, 1);
    // A flat n × n table: row i is the flipped input bit, column j the output bit, both counted
    // from the least significant end.
    std::vector<std::uint64_t> counts(static_cast<std::size_t>(n) * n, 0);
    // One bin more than there are bits, since a difference can have any weight from 0 to n.
    r.bit_histogram.assign(n + 1, 0);
    std::uint64_t total = 0;
    for (std::uint64_t s = 0; s < samples; ++s) {
        Block x = draws.block(n);
        auto y = run.encrypt(x);
        if (!y) return fail(y.error());
        for (std::uint32_t i = 0; i < n; ++i) {
            auto y2 = run.encrypt(x ^ (static_cast<Block>(1) << i));
            if (!y2) return fail(y2.error());
            Block d = *y ^ *y2;
            unsigned w = popcount128(d);
            r.bit_histogram[w] += 1;
            total += w;
            std::uint64_t* row = counts.data() + static_cast<std::size_t>(i) * n;
            // __builtin_ctzll takes 64 bits, so the 128-bit difference is handled in two halves. A
            // set bit 70 is found in part 1 as bit 6 and counted in column 64 + 6.
            for (std::uint64_t part = 0; part < 2; ++part) {
                std::uint64_t bits = static_cast<std::uint64_t>(d >> (64 * part));
                while (bits) {
                    row[64 * part + static_cast<std::uint64_t>(__builtin_ctzll(bits))] += 1;
                    // Clears the lowest set bit, so the loop runs once per changed bit and ends
                    // before ctzll would see zero, for which it is undefined.
                    bits &= bits - 1;
                }
            }
        }
    }
    const double dn = static_cast<double>(n);
    const double ds = static_cast<double>(samples);
    // Mean share of output bits that change per flipped input bit. XOR-only changes one bit out of
    // 64 each time, which gives 1/64, or 1.6%.
    r.plaintext_avalanche = static_cast<double>(total) / (ds * dn * dn);
    r.avalanche_matrix.assign(n, std::vector<double>(n, 0.0));
    r.worst_bias = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        for (std::uint32_t j = 0; j < n; ++j) {
            double p = static_cast<double>(counts[static_cast<std::size_t>(i) * n + j]) / ds;
            r.avalanche_matrix[i][j] = p;
            // A cell at 0 or 1 means the output bit never or always follows the input bit, and
            // gives the maximum bias of 0.5.
            r.worst_bias = std::max(r.worst_bias, std::abs(p - 0.5));
        }
    }

    // Key avalanche: changed keys run on their own machine and are not counted
    std::array<Block, KEY_AVALANCHE_BLOCKS> p{}, c{};
    for (std::size_t k = 0; k < KEY_AVALANCHE_BLOCKS; ++k) p[k] = draws.block(n);
    for (std::size_t k = 0; k < KEY_AVALANCHE_BLOCKS; ++k) {
        auto y = run.encrypt(p[k]);
        if (!y) return fail(y.error());
        c[k] = *y;
    }
    std::uint64_t key_total = 0;
    for (std::uint32_t b = 0; b < program.key_bits; ++b) {
        // The key has to be prepared anew for each flipped bit, since a setup: entry derives its
        // round keys from it. Reusing pk would leave the old schedule in place.
        auto changed = prepare_key(program, flip_key_bit(key_words, program.key_bits, b), STEP_BUDGET);
        if (!changed) return fail(changed.error());
        Machine m = new_machine(*changed);
        for (std::size_t k = 0; k < KEY_AVALANCHE_BLOCKS; ++k) {
            auto y = run_entry(*changed, m, program.encrypt, p[k]);
            if (!y) return fail(y.error());
            key_total += popcount128(y->output ^ c[k]);
        }
    }
    r.key_avalanche = static_cast<double>(key_total) /
                      (static_cast<double>(program.key_bits) * dn * static_cast<double>(KEY_AVALANCHE_BLOCKS));

    // CTR keystream: whole blocks, most significant byte first
    const std::uint64_t m_bytes = n / 8;
    // Rounds up to whole blocks: 30 bytes with 8-byte blocks give (30 + 7) / 8 = 4 blocks, or 32
    // bytes. The outer maximum keeps one block when no bytes are asked for.
    const std::uint64_t blocks = std::max<std::uint64_t>(1, (options.keystream_bytes + m_bytes - 1) / m_bytes);
    std::vector<std::uint8_t> stream;
    stream.reserve(blocks * m_bytes);
    for (std::uint64_t t = 0; t < blocks; ++t) {
        auto y = run.encrypt(static_cast<Block>(t) & mask);
        if (!y) return fail(y.error());
        // The test comes before the decrement, so the unsigned index can reach 0 without wrapping;
        // an 8-byte block is shifted by 56, 48 and so on down to 0.
        for (std::uint64_t byte = m_bytes; byte-- > 0;) stream.push_back(static_cast<std::uint8_t>(*y >> (8 * byte)));
    }
    r.keystream_tests = cipher::randomness_tests(stream);
    r.keystream_byte_counts = cipher::byte_histogram(stream);
    r.keystream_entropy = cipher::shannon_entropy(stream);

    auto zero = run.encrypt(0);
    if (!zero) return fail(zero.error());
    r.zero_ciphertext = *zero;

    r.binomial_ideal = cipher::binomial_half_pmf(n);
    // Must follow the last run.encrypt call to cover the whole bench. Setup steps are reported
    // separately and don't enter this average.
    r.cost_per_block = static_cast<double>(run.steps()) / static_cast<double>(std::max<std::uint64_t>(1, run.blocks()));
    r.verdicts = verdicts(r, samples, has_decrypt);
    return r;
}

Result<TestBenchOutcome> test_bench_job(TestBenchJobInput input) {
    auto report = test_bench(input.program, input.key_words, input.options);
    if (!report) return fail(report.error());
    TestBenchOutcome out{std::move(report.value()), std::move(input.aes)};
    // Figures kept from an earlier run are passed through without recomputing. If either AES call
    // fails, aes stays absent and the report is still delivered.
    if (!out.aes) {
        auto avalanche = cipher::aes_avalanche(std::min<std::uint64_t>(input.options.samples, 64), input.options.seed);
        auto stream = cipher::aes_gcm_stream(static_cast<std::size_t>(input.options.keystream_bytes));
        if (avalanche && stream) {
            out.aes = AesBenchFigures{cipher::randomness_tests(stream.value()), avalanche.value().avalanche};
        }
    }
    return out;
}

}  // namespace qm::emu
