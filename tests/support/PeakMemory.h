#pragma once

// How much more memory the process held at its peak while a call ran than before it: the
// kernel's high-water mark of the resident set, reset before the call. Counts every allocation,
// the libraries' own too.

#include <cstddef>
#include <fstream>
#include <string>

namespace peak_memory {

// The thread sanitizer holds shadow memory of some four times what the program touches.
#if defined(__SANITIZE_THREAD__)
inline constexpr std::size_t kShare = 5;
#else
inline constexpr std::size_t kShare = 1;
#endif

// VmHWM or VmRSS of /proc/self/status, in bytes.
inline std::size_t StatusField(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string name; status >> name;) {
        std::size_t kilobytes = 0;
        if (name == field + ":" && status >> kilobytes) return kilobytes * 1024;
    }
    return 0;
}

}  // namespace peak_memory

template <class Call>
std::size_t PeakMemoryGrowth(Call call)
{
    std::ofstream("/proc/self/clear_refs") << "5";  // the high-water mark starts again from here
    const std::size_t before = peak_memory::StatusField("VmRSS");
    call();
    const std::size_t peak = peak_memory::StatusField("VmHWM");
    return peak > before ? (peak - before) / peak_memory::kShare : 0;
}
