// The one seeded random source of a run: the same seed gives the same draws, frame for frame.
// Every random choice of the game (jitter in waits included) comes from here.
#pragma once

#include <cstdint>
#include <random>

namespace gw {

class Random {
  public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}
    void reseed(uint64_t seed) { engine_.seed(seed); }

    // Uniform float in [0, 1], both ends included.
    float value();
    // Uniform float in [a, b], both ends included.
    float range(float a, float b) { return a + (b - a) * value(); }
    // Uniform integer in [a, b): b excluded; returns a when b <= a.
    int range(int a, int b);
    // Uniform integer in [a, b], both ends included (the "from a to b" of the game's rules).
    int range_inclusive(int a, int b) { return range(a, b + 1); }

  private:
    std::mt19937_64 engine_;
};

}  // namespace gw
