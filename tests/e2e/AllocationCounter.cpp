#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "Autoplayed.h"

namespace {
std::atomic<std::uint64_t> allocations{0};
}  // namespace

// Counts every single-object allocation of the test program. Allocation and release are
// malloc and free, replaced together so that AddressSanitizer sees matching pairs.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace e2e {

std::uint64_t AllocationCount() {
    return allocations.load(std::memory_order_relaxed);
}

}  // namespace e2e
