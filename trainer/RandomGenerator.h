#pragma once
// The one pseudo-random generator of the quiz: seeded once from the clock when the trainer window is
// created; a test seeds it with a fixed value to make a quiz repeatable.

#include <cstdint>
#include <random>

class TRandomGenerator {
public:
    TRandomGenerator();

    void SeedFromClock();
    void Seed(std::uint32_t seed);

    // A uniformly distributed integer from 0 to count - 1; count must be at least 1.
    int Draw(int count);

private:
    std::mt19937 engine;
};
