#include "hash/digest.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <unordered_set>

#include "common/hex.hpp"
#include "common/panic.hpp"
#include "common/random.hpp"
#include "common/text.hpp"

namespace qm::hash {

namespace {

const EVP_MD* evp_md(DigestAlgorithm algorithm) {
    switch (algorithm) {
    case DigestAlgorithm::Sha256: return EVP_sha256();
    case DigestAlgorithm::Sha512: return EVP_sha512();
    case DigestAlgorithm::Sha3_256: return EVP_sha3_256();
    case DigestAlgorithm::Sha3_512: return EVP_sha3_512();
    }
    qm::panic("unknown digest algorithm");
}

void digest_into(DigestAlgorithm algorithm, const void* data, std::size_t len, Bytes& out) {
    out.resize(digest_bits(algorithm) / 8);
    unsigned int out_len = 0;
    if (EVP_Digest(data, len, out.data(), &out_len, evp_md(algorithm), nullptr) != 1 || out_len != out.size()) {
        qm::panic("OpenSSL digest failed");
    }
}

std::uint64_t count_differences(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    std::uint64_t changed = 0;
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) changed += std::popcount(static_cast<unsigned>(a[i] ^ b[i]));
    return changed;
}

std::vector<char32_t> code_points(std::string_view text) {
    const std::string valid = qm::utf8_lossy(text);
    std::vector<char32_t> out;
    std::size_t pos = 0;
    while (auto c = qm::next_code_point(valid, pos)) out.push_back(*c);
    return out;
}

}  // namespace

Bytes digest(DigestAlgorithm algorithm, std::span<const std::uint8_t> data) {
    Bytes out;
    digest_into(algorithm, data.data(), data.size(), out);
    return out;
}

Bytes digest(DigestAlgorithm algorithm, std::string_view data) {
    Bytes out;
    digest_into(algorithm, data.data(), data.size(), out);
    return out;
}

std::string hex_digest(DigestAlgorithm algorithm, std::span<const std::uint8_t> data) {
    return qm::to_hex(digest(algorithm, data));
}

std::string hex_digest(DigestAlgorithm algorithm, std::string_view data) {
    return qm::to_hex(digest(algorithm, data));
}

HashResult<Bytes> flip_bit(std::span<const std::uint8_t> data, std::uint64_t bit) {
    if (data.empty()) return HashError::empty_message();
    const std::uint64_t bits = static_cast<std::uint64_t>(data.size()) * 8;
    if (bit >= bits) return HashError::bit_out_of_range(bit, bits);
    Bytes out(data.begin(), data.end());
    out[bit / 8] ^= static_cast<std::uint8_t>(0x80u >> (bit % 8));
    return out;
}

Bytes bit_differences(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    const std::size_t n = std::min(a.size(), b.size());
    Bytes out;
    out.reserve(n * 8);
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned x = a[i] ^ b[i];
        for (int k = 7; k >= 0; --k) out.push_back(static_cast<std::uint8_t>((x >> k) & 1u));
    }
    return out;
}

std::vector<bool> diff_positions(std::string_view a, std::string_view b) {
    const auto ca = code_points(a);
    const auto cb = code_points(b);
    const std::size_t n = std::min(ca.size(), cb.size());
    std::vector<bool> out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = ca[i] != cb[i];
    return out;
}

double mean(std::span<const double> values) {
    if (values.empty()) return 0.0;
    double sum = 0.0;
    for (double v : values) sum += v;
    return sum / static_cast<double>(values.size());
}

HashResult<FlipExperiment> flip_experiment(DigestAlgorithm algorithm, std::span<const std::uint8_t> message,
                                           std::uint64_t bit) {
    auto flipped = flip_bit(message, bit);
    if (!flipped.ok()) return flipped.error();
    FlipExperiment e;
    e.flipped = std::move(flipped).value();
    e.original_digest = digest(algorithm, message);
    e.flipped_digest = digest(algorithm, e.flipped);
    e.bit_diff = bit_differences(e.original_digest, e.flipped_digest);
    e.bit = bit;
    e.changed = count_differences(e.original_digest, e.flipped_digest);
    e.fraction = static_cast<double>(e.changed) / static_cast<double>(std::max<std::size_t>(e.bit_diff.size(), 1));
    e.algorithm = algorithm;
    return e;
}

std::vector<std::uint64_t> avalanche_positions(std::uint64_t message_bytes) {
    const std::uint64_t total = message_bytes > UINT64_MAX / 8 ? UINT64_MAX : message_bytes * 8;
    const std::uint64_t k = std::min<std::uint64_t>(total, AVALANCHE_MAX_TRIALS);
    auto rng = qm::ChaCha12::from_u64(message_bytes);

    // Floyd's sampling: a uniform k-subset of [0, total) with memory for k entries only.
    std::vector<std::uint64_t> picked;
    picked.reserve(k);
    std::unordered_set<std::uint64_t> seen;
    seen.reserve(k * 2);
    for (std::uint64_t j = total - k; j < total; ++j) {
        const std::uint64_t t = rng.below(j + 1);
        const std::uint64_t take = seen.contains(t) ? j : t;
        seen.insert(take);
        picked.push_back(take);
    }
    // Floyd's insertion order is not uniform; a shuffle makes the order random too.
    for (std::size_t i = picked.size(); i > 1; --i) {
        std::swap(picked[i - 1], picked[rng.below(i)]);
    }
    return picked;
}

std::vector<double> avalanche_trials(DigestAlgorithm algorithm, std::span<const std::uint8_t> message) {
    std::vector<double> out;
    if (message.empty()) return out;
    const Bytes base = digest(algorithm, message);
    const double n = static_cast<double>(base.size() * 8);
    Bytes work(message.begin(), message.end());
    Bytes flipped_digest;
    const auto positions = avalanche_positions(message.size());
    out.reserve(positions.size());
    for (std::uint64_t p : positions) {
        const auto mask = static_cast<std::uint8_t>(0x80u >> (p % 8));
        work[p / 8] ^= mask;
        digest_into(algorithm, work.data(), work.size(), flipped_digest);
        work[p / 8] ^= mask;
        out.push_back(static_cast<double>(count_differences(base, flipped_digest)) / n);
    }
    return out;
}

AvalancheHistogram avalanche_histogram(std::uint32_t digest_bits, std::span<const double> fractions) {
    AvalancheHistogram h;
    const double n = digest_bits;
    h.mu = n / 2.0;
    h.sigma = std::sqrt(n / 4.0);
    h.bin_width = static_cast<std::uint32_t>(std::max(std::round(h.sigma / 2.0), 1.0));
    const double w = h.bin_width;
    h.lo = h.mu - 4.5 * h.sigma;
    h.hi = h.mu + 4.5 * h.sigma;
    h.bar_width = 0.9 * w;

    const std::uint32_t last = digest_bits / h.bin_width;
    h.counts.assign(last + 1, 0);
    for (double v : fractions) {
        // Fractions are changed / n, so this recovers the changed-bit count; clamp what cannot occur.
        const double changed = std::clamp(std::round(v * n), 0.0, n);
        const auto bin = std::min(static_cast<std::uint32_t>(changed) / h.bin_width, last);
        ++h.counts[bin];
    }
    for (std::uint32_t k = 0; k <= last; ++k) {
        const double x = k * w + (w - 1.0) / 2.0;
        if (h.counts[k] != 0 || (h.lo <= x && x <= h.hi)) h.bars.push_back({x, h.counts[k]});
    }

    const double scale = static_cast<double>(fractions.size()) * w / (std::sqrt(2.0 * std::numbers::pi) * h.sigma);
    h.ideal.reserve(201);
    for (int j = 0; j <= 200; ++j) {
        const double x = h.lo + j * (h.hi - h.lo) / 200.0;
        const double z = (x - h.mu) / h.sigma;
        h.ideal.emplace_back(x, scale * std::exp(-z * z / 2.0));
    }
    return h;
}

}  // namespace qm::hash
