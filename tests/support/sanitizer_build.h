// Whether this test program is built with AddressSanitizer (the sanitizer build): what it cannot
// show there (address-space limits, its shadow memory reserves terabytes) or what its slowdown
// would turn into a race with a timeout (responsiveness of the real program) is left to the other
// builds, the Release build that ships among them.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
inline constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
inline constexpr bool kAddressSanitizer = false;
#endif
