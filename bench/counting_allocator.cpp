#include "bench/counting_allocator.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool countedThread = false;
std::uint64_t counted = 0;  // touched by the counted thread only

void* allocate(std::size_t size) {
  if (countedThread) ++counted;
  return std::malloc(size == 0 ? 1 : size);
}

void* allocateOrThrow(std::size_t size) {
  if (void* p = allocate(size)) return p;
  throw std::bad_alloc();
}

}  // namespace

namespace alloc_count {

void countThisThread() { countedThread = true; }
std::uint64_t newCalls() { return counted; }

}  // namespace alloc_count

// Every form that hands out memory goes through malloc and every delete through free, so that
// no memory made by one allocator is freed by another (as a sanitizer's would be).
void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
