#pragma once

// What a test can read of the heap. Built with AddressSanitizer (GCC says so with
// __SANITIZE_ADDRESS__, clang through __has_feature), TARVELL_ASAN is defined and the
// sanitizer's allocator interface is at hand; otherwise glibc's.

#include <QtGlobal>

#if defined(__SANITIZE_ADDRESS__)
#define TARVELL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVELL_ASAN 1
#endif
#endif

#if defined(TARVELL_ASAN)
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// GCC's sanitizer runtime has these hooks without shipping their header.
#include <cstddef>
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                              void (*free_hook)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* p);
size_t __sanitizer_get_current_allocated_bytes();
int __sanitizer_get_ownership(const volatile void* p);
}
#endif
#else
#include <malloc.h>
#endif

// The bytes allocated and not yet freed: the sanitizer's count (what it holds back from
// reuse after a release is not counted), or the allocator's bytes in use.
inline qint64 HeapInUse()
{
#if defined(TARVELL_ASAN)
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    return qint64(mallinfo2().uordblks);
#endif
}

#if defined(TARVELL_ASAN)
// Whether the allocation at p is still live: false once it is freed (the sanitizer keeps
// freed memory out of reuse for a long while, so the address does not come back soon).
inline bool IsLiveAllocation(const void* p)
{
    return __sanitizer_get_ownership(p) != 0;
}
#endif
