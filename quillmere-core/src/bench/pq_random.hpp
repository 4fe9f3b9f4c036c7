#pragma once
// Where PQClean's randomness comes from on the calling thread: the operating system
// (getrandom) unless one of these scopes is open. A failed draw throws; PQClean never
// sees a buffer it did not ask for.
#include <cstdint>
#include <span>

namespace qm::bench {

// Every draw gives zeros: ML-DSA's rnd = 0^32 makes signing deterministic (FIPS 204).
class ScopedZeroRandom {
public:
    ScopedZeroRandom();
    ~ScopedZeroRandom();
    ScopedZeroRandom(const ScopedZeroRandom&) = delete;
    ScopedZeroRandom& operator=(const ScopedZeroRandom&) = delete;

private:
    bool previous_;
};

// Draws are taken in order from a byte stream; running past its end throws.
class ScopedRandomFeed {
public:
    explicit ScopedRandomFeed(std::span<const std::uint8_t> stream);
    ~ScopedRandomFeed();
    ScopedRandomFeed(const ScopedRandomFeed&) = delete;
    ScopedRandomFeed& operator=(const ScopedRandomFeed&) = delete;
    std::size_t consumed() const;

private:
    const void* previous_;
};

}  // namespace qm::bench
