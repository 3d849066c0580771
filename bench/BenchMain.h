#pragma once

// Ratios printed after the benchmarks: each measured benchmark against its limit.
struct BenchRatio {
    const char* measured;
    const char* limit;
    double target;
};

// Registers a ratio to print; returns a dummy so it can initialise a static.
int AddRatio(BenchRatio ratio);
