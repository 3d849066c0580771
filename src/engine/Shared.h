#pragma once

#include <atomic>

// A field that both threads read and write without a lock. Every access is whole and relaxed:
// no ordering between fields is needed, only that no thread ever sees half a value.
template <typename T>
class Shared {
public:
    constexpr Shared() = default;
    // Implicit: it reads like the plain field it stands for.
    constexpr Shared(T value) : value_(value) {}  // NOLINT(google-explicit-constructor)
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    operator T() const { return value_.load(std::memory_order_relaxed); }
    Shared& operator=(T value)
    {
        value_.store(value, std::memory_order_relaxed);
        return *this;
    }

private:
    static_assert(std::atomic<T>::is_always_lock_free);
    std::atomic<T> value_{};
};
