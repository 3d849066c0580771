#pragma once

// The window thread: the one that runs the application's event loop, every handler and every
// drawing. State that only it may touch says so by calling AssertWindowThread(), which stops the
// program in the debug builds (those the sanitizer tests run) when another thread comes in.
// ThreadSanitizer sees a plain field touched from two threads, but not a routine called from the
// wrong one that happens to touch nothing the other thread does at that moment.

namespace platform {

// True on the window thread, and before the application exists (start-up, tests without one).
bool OnWindowThread();

// The caller's place comes from the compilers' builtins: clang 14 (the fuzz build) has no
// std::source_location with this standard library.
#ifdef QT_NO_DEBUG
inline void AssertWindowThread() {}
#else
void AssertWindowThread(const char* file = __builtin_FILE(), int line = __builtin_LINE(),
                        const char* function = __builtin_FUNCTION());
#endif

}  // namespace platform
