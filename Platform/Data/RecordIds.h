#pragma once
#include <atomic>
#include <cstdint>

// Record ids are unique across tables, so a bookmark of one table is never valid in another.
// NextRecordIds(n) takes n ids in a row and answers the first.
inline std::uint64_t NextRecordIds(std::uint64_t count)
{
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(count, std::memory_order_relaxed);
}

inline std::uint64_t NextRecordId()
{
    return NextRecordIds(1);
}
