#pragma once

#include <cstdint>

// A small, fully specified generator (SplitMix64): the same draws on every
// platform and compiler, so generated grains come out the same everywhere.
class SplitMix64
{
public:
    explicit SplitMix64 (uint64_t seed) noexcept : state (seed) {}

    uint64_t next() noexcept
    {
        uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

private:
    uint64_t state;
};
