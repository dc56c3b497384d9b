#include "trainer/RandomGenerator.h"

#include <chrono>

TRandomGenerator::TRandomGenerator() : engine(5489u) {}

void TRandomGenerator::SeedFromClock() {
    const auto ticks =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    std::seed_seq sequence{static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32)};
    engine.seed(sequence);
}

void TRandomGenerator::Seed(std::uint32_t seed) {
    engine.seed(seed);
}

int TRandomGenerator::Draw(int count) {
    if (count <= 1)
        return 0;
    std::uniform_int_distribution<int> distribution(0, count - 1);
    return distribution(engine);
}
