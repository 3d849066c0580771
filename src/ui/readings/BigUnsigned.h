#pragma once

#include <cstdint>
#include <vector>

// Unsigned integers of any size, with just the operations correctly rounded decimal scaling needs.
class BigUnsigned {
public:
    explicit BigUnsigned(std::uint64_t value = 0);

    void MultiplyBy(std::uint32_t factor);
    void ShiftLeft(int bits);
    void ShiftRightOne();
    // *this -= other; other must not be greater than *this.
    void Subtract(const BigUnsigned& other);
    void SetBit(int index);

    bool IsZero() const { return limbs_.empty(); }
    int BitLength() const;
    bool Bit(int index) const;
    bool AnyBitBelow(int index) const;
    // The 64 bits from `index` upwards (bits beyond the top are 0).
    std::uint64_t BitsFrom(int index) const;

    friend bool operator<(const BigUnsigned& a, const BigUnsigned& b);

private:
    void Trim();

    std::vector<std::uint32_t> limbs_;  // least significant first, no zero limb at the top
};
