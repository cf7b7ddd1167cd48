#pragma once
// Counts the C++ heap allocations (every form of operator new) made on one thread: the thread
// that steps the frames being measured. A program that links counting_allocator.cpp has its
// operator new and delete replaced by these, which allocate with malloc.
//
// One thread only: the picture decoder's thread decodes the next screen's pictures ahead, once
// per screen and whenever the machine gives it time; that is no frame's work, and counting it
// would make a frame's figure depend on the machine's load.

#include <cstdint>

namespace alloc_count {

// From now on, the allocations of the calling thread are counted (and no other thread's).
void countThisThread();
// The allocations counted so far.
std::uint64_t newCalls();

}  // namespace alloc_count
