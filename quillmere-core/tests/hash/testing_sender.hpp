#pragma once
#include <cstddef>
#include <limits>
#include <vector>

#include "hash/channel.hpp"

namespace qm::hash::testing {

// Keeps what it is sent; after `accept` messages it reports the receiver as gone.
template <class T>
struct CollectingSender : Sender<T> {
    std::vector<T> got;
    std::size_t accept = std::numeric_limits<std::size_t>::max();
    std::size_t refused = 0;
    bool send(T message) override {
        if (got.size() >= accept) {
            ++refused;
            return false;
        }
        got.push_back(std::move(message));
        return true;
    }
};

}  // namespace qm::hash::testing
