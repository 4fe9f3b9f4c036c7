#include "hash/collision.hpp"

#include <fmt/format.h>
#include <openssl/evp.h>

#include <cmath>
#include <numbers>
#include <unordered_map>

#include "common/panic.hpp"

namespace qm::hash {

namespace {

std::uint64_t top_bits(const std::uint8_t* digest, std::uint32_t bits) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | digest[i];
    return bits == 64 ? v : v >> (64 - bits);  // a shift by 64 would be undefined
}

std::uint64_t poly31(std::span<const std::uint8_t> data, std::uint32_t bits) {
    std::uint32_t h = 0;
    for (std::uint8_t b : data) h = h * 31u + b;
    return bits >= 32 ? h : h & ((std::uint32_t{1} << bits) - 1);
}

std::span<const std::uint8_t> as_bytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

// SHA-256 with one fetched algorithm and one reused context, for the many short orders of a search.
struct TruncatedCollisions::Hasher {
    EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();

    Hasher() {
        if (md == nullptr || ctx == nullptr) qm::panic("OpenSSL SHA-256 is unavailable");
    }
    ~Hasher() {
        EVP_MD_CTX_free(ctx);
        EVP_MD_free(md);
    }
    std::uint64_t top(std::string_view data, std::uint32_t bits) {
        std::uint8_t out[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        if (EVP_DigestInit_ex2(ctx, md, nullptr) != 1 || EVP_DigestUpdate(ctx, data.data(), data.size()) != 1 ||
            EVP_DigestFinal_ex(ctx, out, &len) != 1 || len != 32)
            qm::panic("OpenSSL SHA-256 failed");
        return top_bits(out, bits);
    }
};

HashResult<std::uint64_t> truncated_hash(TruncatedHashKind kind, std::uint32_t bits,
                                         std::span<const std::uint8_t> data) {
    if (bits == 0 || bits > 64) return HashError::bad_width(bits);
    if (kind == TruncatedHashKind::ToyPoly31) return poly31(data, bits);
    std::uint8_t out[32];
    unsigned int len = 0;
    if (EVP_Digest(data.data(), data.size(), out, &len, EVP_sha256(), nullptr) != 1 || len != 32)
        qm::panic("OpenSSL SHA-256 failed");
    return top_bits(out, bits);
}

HashResult<std::uint64_t> truncated_hash(TruncatedHashKind kind, std::uint32_t bits, std::string_view data) {
    return truncated_hash(kind, bits, as_bytes(data));
}

std::string random_payment_order(qm::ChaCha12& rng) {
    const auto payee = PAYEES[rng.below(PAYEES.size())];
    const auto dollars = 1 + rng.below(99999);
    const auto cents = rng.below(100);
    const auto account = rng.below(10000000000ull);
    return fmt::format("PAY ${}.{:02} TO {} ACCT {:010}", dollars, cents, payee, account);
}

TruncatedCollisions::TruncatedCollisions(TruncatedHashKind kind, std::uint32_t width, std::uint64_t runs,
                                         qm::ChaCha12& rng, std::optional<HashError>& error)
    : kind_(kind), width_(width), runs_(runs), rng_(rng), error_(error) {}

TruncatedCollisions::~TruncatedCollisions() = default;
TruncatedCollisions::TruncatedCollisions(TruncatedCollisions&&) noexcept = default;

std::optional<CollisionRun> TruncatedCollisions::next() {
    if (error_ || done_ >= runs_) return std::nullopt;
    ++done_;
    if (width_ == 0 || width_ > MAX_SEARCH_WIDTH) {
        error_ = HashError::bad_width(width_);
        return std::nullopt;
    }
    if (kind_ == TruncatedHashKind::Sha256Truncated && !hasher_) hasher_ = std::make_unique<Hasher>();

    std::unordered_map<std::uint64_t, std::string> seen;
    std::uint64_t tries = 0;
    while (true) {
        std::string order = random_payment_order(rng_);
        const std::uint64_t value =
            kind_ == TruncatedHashKind::ToyPoly31 ? poly31(as_bytes(order), width_) : hasher_->top(order, width_);
        ++tries;
        const auto [it, inserted] = seen.try_emplace(value, std::move(order));
        if (inserted) continue;
        // try_emplace leaves `order` untouched when the value is already there.
        if (it->second != order) return CollisionRun{it->second, std::move(order), tries, value, width_, kind_};
    }
}

TruncatedCollisions find_truncated_collisions(TruncatedHashKind kind, std::uint32_t width, std::uint64_t runs,
                                              qm::ChaCha12& rng, std::optional<HashError>& error) {
    return TruncatedCollisions(kind, width, runs, rng, error);
}

void collision_search_job(Sender<CollisionMessage>& sender, TruncatedHashKind kind, std::uint32_t width,
                          std::uint64_t runs) {
    std::optional<HashError> error;
    CollisionSearch search{{}, width, kind};
    auto searches = find_truncated_collisions(kind, width, runs, qm::thread_rng(), error);
    while (auto run = searches.next()) search.runs.push_back(std::move(*run));
    if (error) sender.send(hash_error_display(*error));
    else sender.send(std::move(search));
}

double birthday_prediction(std::uint32_t width) {
    return std::sqrt(std::numbers::pi / 2.0 * std::exp2(static_cast<double>(width)));
}

double mean_tries(const CollisionSearch& search) {
    if (search.runs.empty()) return 0.0;
    double sum = 0.0;
    for (const auto& run : search.runs) sum += static_cast<double>(run.tries);
    return sum / static_cast<double>(search.runs.size());
}

std::string prediction_line(std::uint32_t n) {
    const double root = std::exp2(n / 2.0);
    return fmt::format(
        "Prediction for n = {}: √(2ⁿ) = {:.0f} tries (average for an ideal hash ≈ 1.25 × that = {:.0f}); brute "
        "force over all 2ⁿ values would be {:.0f}.",
        n, root, birthday_prediction(n), std::exp2(static_cast<double>(n)));
}

std::string last_run_line(const CollisionSearch& search) {
    const double m = mean_tries(search);
    const double p = birthday_prediction(search.width);
    return fmt::format("Last run: {} — {} bits, {} searches, average {:.0f} tries (prediction {:.0f}, ratio {:.2f})",
                       truncated_hash_label(search.kind), search.width, search.runs.size(), m, p, m / p);
}

std::string collision_example_line(std::string_view order, std::uint64_t value, std::uint32_t width) {
    const std::uint32_t digits = (width + 3) / 4;
    return fmt::format("{:<44}  →  {:0{}x}", order, value, digits);
}

}  // namespace qm::hash
