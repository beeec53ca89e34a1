#include "platform/host/random.hpp"

namespace gw {

float Random::value() {
    // 24 random bits over 2^24 - 1 steps so that both 0 and 1 can come out.
    uint32_t bits = static_cast<uint32_t>(engine_() >> 40);
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
}

int Random::range(int a, int b) {
    if (b <= a) return a;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Rejection keeps the draw unbiased for any span.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do {
        r = engine_();
    } while (r >= limit);
    return static_cast<int>(a + static_cast<int64_t>(r % span));
}

}  // namespace gw
