#pragma once

// ORVANE_TEST_SANITIZED is defined in a build with AddressSanitizer or ThreadSanitizer. GCC
// defines __SANITIZE_ADDRESS__ and __SANITIZE_THREAD__; clang answers through __has_feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORVANE_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ORVANE_TEST_SANITIZED 1
#endif
#endif
