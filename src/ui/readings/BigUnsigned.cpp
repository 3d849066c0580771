/*
 * Does arithmetic on whole numbers of any size, held as 32-bit limbs with the least significant
 * first. Decimal scaling multiplies, shifts and subtracts with it, then reads single bits and
 * 64-bit windows back for rounding. Zero is the empty vector. BitLength and operator< count on a
 * non-zero top limb, so operations that may clear the top finish with Trim.
 */
#include "BigUnsigned.h"

#include <algorithm>
#include <bit>

namespace {

constexpr int kLimbBits = 32;

}  // namespace

BigUnsigned::BigUnsigned(std::uint64_t value)
{
    while (value != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(value));
        value >>= kLimbBits;
    }
}

void BigUnsigned::MultiplyBy(std::uint32_t factor)
{
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
        // The sum cannot overflow: (2^32-1)*(2^32-1) plus a carry of at most 2^32-1 stays below
        // 2^64.
        const std::uint64_t product = std::uint64_t{limb} * factor + carry;
        limb = static_cast<std::uint32_t>(product);
        carry = product >> kLimbBits;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    // Needed for a factor of 0, which leaves zero limbs behind.
    Trim();
}

void BigUnsigned::ShiftLeft(int bits)
{
    if (IsZero() || bits <= 0) return;
    const int whole = bits / kLimbBits;
    const int part = bits % kLimbBits;
    // With part 0 the loop would shift a 32-bit limb by 32, which is undefined.
    if (part != 0) {
        std::uint32_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint32_t next = limb >> (kLimbBits - part);
            limb = (limb << part) | carry;
            carry = next;
        }
        if (carry != 0) limbs_.push_back(carry);
    }
    // Whole limbs go in as zeros at the bottom: a shift by 35 is 3 bits and one limb.
    limbs_.insert(limbs_.begin(), static_cast<std::size_t>(whole), 0);
}

void BigUnsigned::ShiftRightOne()
{
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        const std::uint32_t high = i + 1 < limbs_.size() ? limbs_[i + 1] << (kLimbBits - 1) : 0;
        limbs_[i] = (limbs_[i] >> 1) | high;
    }
    Trim();
}

void BigUnsigned::Subtract(const BigUnsigned& other)
{
    std::uint32_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        // Kept in 64 bits because a limb of 2^32-1 plus a borrow of 1 is 2^32.
        const std::uint64_t take = std::uint64_t{i < other.limbs_.size() ? other.limbs_[i] : 0} + borrow;
        borrow = limbs_[i] < take ? 1 : 0;
        limbs_[i] = static_cast<std::uint32_t>(limbs_[i] - take);
    }
    Trim();
}

void BigUnsigned::SetBit(int index)
{
    const auto limb = static_cast<std::size_t>(index / kLimbBits);
    if (limbs_.size() <= limb) limbs_.resize(limb + 1, 0);
    // If the vector has just grown, this bit makes the new top limb non-zero, so no Trim is
    // needed.
    limbs_[limb] |= std::uint32_t{1} << (index % kLimbBits);
}

int BigUnsigned::BitLength() const
{
    if (IsZero()) return 0;
    // Limbs {0, 1} stand for 2^32: 1*32 + 1 gives 33 bits.
    return static_cast<int>(limbs_.size() - 1) * kLimbBits + std::bit_width(limbs_.back());
}

bool BigUnsigned::Bit(int index) const
{
    const auto limb = static_cast<std::size_t>(index / kLimbBits);
    return index >= 0 && limb < limbs_.size() && ((limbs_[limb] >> (index % kLimbBits)) & 1) != 0;
}

bool BigUnsigned::AnyBitBelow(int index) const
{
    if (index <= 0) return false;
    const auto whole = std::min(static_cast<std::size_t>(index / kLimbBits), limbs_.size());
    if (std::any_of(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(whole),
                    [](std::uint32_t limb) { return limb != 0; }))
        return true;
    const int part = index % kLimbBits;
    return whole < limbs_.size() && part != 0 && (limbs_[whole] & ((std::uint32_t{1} << part) - 1)) != 0;
}

std::uint64_t BigUnsigned::BitsFrom(int index) const
{
    std::uint64_t bits = 0;
    for (int i = 63; i >= 0; --i) bits = (bits << 1) | (Bit(index + i) ? 1 : 0);
    return bits;
}

bool operator<(const BigUnsigned& a, const BigUnsigned& b)
{
    // Without zero limbs at the top, more limbs means a greater number; equal lengths are compared
    // from the top down.
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size();
    return std::lexicographical_compare(a.limbs_.rbegin(), a.limbs_.rend(), b.limbs_.rbegin(),
                                        b.limbs_.rend());
}

void BigUnsigned::Trim()
{
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}
