/*
 * Searches for two different payment orders whose shortened hashes agree, and compares the effort
 * with the birthday bound. TruncatedCollisions::next performs one search per call: it draws random
 * orders, hashes their text to the chosen width and remembers the values in a hash table until one
 * repeats. collision_search_job drains these searches and sends a single message with either the
 * results or an error. The remaining functions turn such results into averages and lines of text.
 */
#include "hash/collision.hpp"

#include <fmt/compile.h>
#include <fmt/format.h>
#include <openssl/evp.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "common/panic.hpp"

namespace qm::hash {

namespace {

// Reads the first eight digest bytes as a big-endian number and keeps its top bits: a digest
// starting ab cd gives 0xabc at width 12. The digest needs at least eight bytes, and bits must lie
// in 1 to 64, which callers check first.
std::uint64_t top_bits(const std::uint8_t* digest, std::uint32_t bits) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | digest[i];
    return bits == 64 ? v : v >> (64 - bits);  // a shift by 64 would be undefined
}

// The sum wraps modulo 2^32, so widths above 32 return the same value as 32. "ab" gives 97 · 31 +
// 98 = 3105, and at width 8 the low byte, 33. Unlike the SHA-256 path, this keeps the low bits,
// not the top ones.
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
        // Initialising again resets the context, so one Hasher serves any number of messages in
        // turn. It holds the state of one message at a time and must not be shared between
        // threads.
        if (EVP_DigestInit_ex2(ctx, md, nullptr) != 1 || EVP_DigestUpdate(ctx, data.data(), data.size()) != 1 ||
            EVP_DigestFinal_ex(ctx, out, &len) != 1 || len != 32)
            qm::panic("OpenSSL SHA-256 failed");
        return top_bits(out, bits);
    }
};

HashResult<std::uint64_t> truncated_hash(TruncatedHashKind kind, std::uint32_t bits,
                                         std::span<const std::uint8_t> data) {
    // Rejects width 0 before top_bits can shift by 64. This function accepts widths up to 64,
    // whereas a search stops at MAX_SEARCH_WIDTH.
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

namespace {

// The four draws of one order. Packed, they identify the order text one to one, so a search
// keeps eight bytes per value seen and writes texts only for the collision it returns.
struct PaymentOrder {
    std::uint64_t payee, dollars, cents, account;

    static PaymentOrder draw(qm::ChaCha12& rng) {
        PaymentOrder o;
        o.payee = rng.below(PAYEES.size());
        o.dollars = 1 + rng.below(99999);
        o.cents = rng.below(100);
        o.account = rng.below(10000000000ull);
        return o;
    }
    // Gives each field its own bits: payee 0–2, cents 3–9, dollars 10–26 and account from 27 up.
    // The ranges fit, as 99 < 2^7, 99999 < 2^17 and 10^10 < 2^34; PAYEES may hold at most eight
    // names. Payee 2, cents 5, dollars 1 and account 0 pack to 2 + 40 + 1024 = 1066, which unpack
    // splits again.
    std::uint64_t packed() const { return payee | cents << 3 | dollars << 10 | account << 27; }
    static PaymentOrder unpack(std::uint64_t p) {
        return {p & 7, (p >> 10) & 0x1FFFF, (p >> 3) & 0x7F, p >> 27};
    }
    // Writes the text into `buf` (at least 40 bytes) and returns its length.
    std::size_t write(char* buf) const {
        const auto end = fmt::format_to(buf, FMT_COMPILE("PAY ${}.{:02} TO {} ACCT {:010}"), dollars, cents,
                                        PAYEES[payee], account);
        return static_cast<std::size_t>(end - buf);
    }
    std::string text() const {
        char buf[48];
        return std::string(buf, write(buf));
    }
};

// The values seen in one search: open addressing, linear probing, grown at half load.
// A packed order is never 0 (dollars start at 1), so 0 marks an empty slot.
class SeenValues {
public:
    // The slot count must stay equal to 2^(64 − shift_), because probe uses the top bits of a
    // product as its index; grow changes both together.
    SeenValues() : slots_(std::size_t{1} << 12), shift_(64 - 12) {}

    // The packed order already stored for the value, or 0 after storing this one.
    std::uint64_t find_or_insert(std::uint64_t value, std::uint64_t packed) {
        Slot* slot = probe(value);
        // An occupied slot returned by probe always holds the same value, so this is a repeat. The
        // first order stored for a value is kept.
        if (slot->packed != 0) return slot->packed;
        *slot = {value, packed};
        // The 2049th value makes 4098 > 4096 and doubles the table. Staying at most half full
        // guarantees that probe meets an empty slot and ends. The slot pointer is invalid after
        // grow and isn't used again.
        if (++size_ * 2 > slots_.size()) grow();
        return 0;
    }

private:
    struct Slot {
        std::uint64_t value = 0;
        std::uint64_t packed = 0;
    };

    Slot* probe(std::uint64_t value) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = static_cast<std::size_t>((value * qm::SPLITMIX_GAMMA) >> shift_);
        while (slots_[i].packed != 0 && slots_[i].value != value) i = (i + 1) & mask;
        return &slots_[i];
    }
    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        // After the swap, slots_ is the empty, larger table and old holds the entries. shift_ has
        // to drop before they are placed again, or probe would use only half of the new slots.
        old.swap(slots_);
        --shift_;
        for (const Slot& s : old)
            if (s.packed != 0) *probe(s.value) = s;
    }

    std::vector<Slot> slots_;
    unsigned shift_;
    std::size_t size_ = 0;
};

}  // namespace

std::string random_payment_order(qm::ChaCha12& rng) { return PaymentOrder::draw(rng).text(); }

TruncatedCollisions::TruncatedCollisions(TruncatedHashKind kind, std::uint32_t width, std::uint64_t runs,
                                         qm::ChaCha12& rng, std::optional<HashError>& error)
    : kind_(kind), width_(width), runs_(runs), rng_(rng), error_(error) {}

// Defaulted below the definition of Hasher, because deleting the owned object needs the complete
// type; the same goes for the move constructor.
TruncatedCollisions::~TruncatedCollisions() = default;
TruncatedCollisions::TruncatedCollisions(TruncatedCollisions&&) noexcept = default;

// Returns nothing both at the normal end and after a failure, so the caller must look at the error
// to tell them apart. Once it is set, later calls stop at once.
std::optional<CollisionRun> TruncatedCollisions::next() {
    if (error_ || done_ >= runs_) return std::nullopt;
    ++done_;
    if (width_ == 0 || width_ > MAX_SEARCH_WIDTH) {
        error_ = HashError::bad_width(width_);
        return std::nullopt;
    }
    // Created on the first SHA-256 search and kept for later ones, so the toy hash never fetches
    // it.
    if (kind_ == TruncatedHashKind::Sha256Truncated && !hasher_) hasher_ = std::make_unique<Hasher>();

    SeenValues seen;
    std::uint64_t tries = 0;
    char buf[48];
    // Ends because a width has finitely many values: at width 8, the 257th distinct order must
    // repeat one. Memory use grows with the number of values seen, which is why the width is
    // capped.
    while (true) {
        const PaymentOrder order = PaymentOrder::draw(rng_);
        const std::string_view text(buf, order.write(buf));
        const std::uint64_t value =
            kind_ == TruncatedHashKind::ToyPoly31 ? poly31(as_bytes(text), width_) : hasher_->top(text, width_);
        ++tries;
        const std::uint64_t earlier = seen.find_or_insert(value, order.packed());
        // The same order drawn twice is a try, not a collision.
        if (earlier == 0 || earlier == order.packed()) continue;
        // The text still points into buf and is copied here, before buf goes out of scope; the
        // earlier order is rebuilt from its packed form.
        return CollisionRun{PaymentOrder::unpack(earlier).text(), std::string(text), tries, value, width_, kind_};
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
    // The error is read only after the loop, when next() has had its chance to set it. With runs =
    // 0 the width is never checked and an empty result is sent.
    if (error) sender.send(hash_error_display(*error));
    else sender.send(std::move(search));
}

// The mean number of draws until the first repeat among 2^n equally likely values is about
// sqrt(π/2 · 2^n). For n = 16 that is 1.2533 · 256 ≈ 321.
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
    // Dividing by 2.0 keeps odd widths exact: n = 17 gives 2^8.5 ≈ 362, where integer division
    // would give 256.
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
    // Rounds up to whole hex digits, so 16 bits take four and 17 take five. Padding to that width
    // with zeros makes values of one search line up.
    const std::uint32_t digits = (width + 3) / 4;
    return fmt::format("{:<44}  →  {:0{}x}", order, value, digits);
}

}  // namespace qm::hash
