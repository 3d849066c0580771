#pragma once

// Ratios printed after the benchmarks: each measured benchmark against its limit, another
// benchmark or, where `limit` is null, a fixed time in milliseconds.
struct BenchRatio {
    const char* measured;
    const char* limit;
    double target;
    double limitMs = 0.0;
};

// Registers a ratio to print; returns a dummy so it can initialise a static.
int AddRatio(BenchRatio ratio);
