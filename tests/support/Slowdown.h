#pragma once

// How many times slower than a plain build a sanitizer build runs, for time bounds.
#if defined(__SANITIZE_ADDRESS__)
constexpr int slowdown = 5;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int slowdown = 5;
#else
constexpr int slowdown = 1;
#endif
#else
constexpr int slowdown = 1;
#endif
