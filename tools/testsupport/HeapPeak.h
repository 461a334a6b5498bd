#pragma once

// The peak of the heap while a piece of code runs, over where it stood when counting
// began. The sanitizers' heap keeps what is freed out of use for a while, so there the
// allocator reports every allocation and release and the peak is exact; elsewhere the
// kernel's high-water mark of resident memory, reset when counting begins, tells.

#include "PeakMemory.h"
#include "SanitizerHeap.h"

#include <atomic>

class HeapPeak
{
public:
    HeapPeak()
    {
#if defined(TARVELL_ASAN)
        // The sanitizer keeps every pair of hooks it is given: installed twice, each
        // allocation would count twice.
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnAllocate, &OnRelease) != 0;
        m_measurable = installed;
        s_live = 0;
        s_peak = 0;
        s_counting = true;
#else
        m_startKb = PeakMemory::Reset();
        m_measurable = m_startKb >= 0;
#endif
    }
    ~HeapPeak()
    {
#if defined(TARVELL_ASAN)
        s_counting = false;
#endif
    }
    HeapPeak(const HeapPeak&) = delete;
    HeapPeak& operator=(const HeapPeak&) = delete;

    // The highest growth so far in bytes; -1 when it cannot be measured here.
    qint64 GrowthBytes() const
    {
        if (!m_measurable)
            return -1;
#if defined(TARVELL_ASAN)
        return qint64(s_peak.load());
#else
        const long peak = PeakMemory::StatusKb("VmHWM");
        return peak < 0 ? -1 : qint64(peak - m_startKb) * 1024;
#endif
    }

private:
    bool m_measurable = false;
#if defined(TARVELL_ASAN)
    static void OnAllocate(const volatile void*, size_t size)
    {
        if (!s_counting)
            return;
        const long long live = s_live += static_cast<long long>(size);
        long long peak = s_peak.load();
        while (live > peak && !s_peak.compare_exchange_weak(peak, live)) {
        }
    }
    static void OnRelease(const volatile void* pointer)
    {
        if (s_counting)
            s_live -= static_cast<long long>(__sanitizer_get_allocated_size(const_cast<const void*>(pointer)));
    }
    static inline std::atomic<long long> s_live{0};
    static inline std::atomic<long long> s_peak{0};
    static inline std::atomic<bool> s_counting{false};
#else
    long m_startKb = -1;
#endif
};
