// Arithmetic on counters that come back from the player's files (coins, levels, kills): a
// stored value may sit at the edge of the int range, and wrapping past it would turn a rich
// player poor or a late level into a negative one. These stop at the edge instead.
#pragma once

#include <cstdint>
#include <limits>

namespace gw {

constexpr int clamp_to_int(int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

constexpr int add_saturated(int a, int b) {
    return clamp_to_int(int64_t{a} + int64_t{b});
}

// Both factors of every product in the game are ints, so the exact product fits in 64 bits.
constexpr int mul_saturated(int a, int b) {
    return clamp_to_int(int64_t{a} * int64_t{b});
}

}  // namespace gw
