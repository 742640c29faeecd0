// Counting replacements of malloc, calloc, realloc and the global operator
// new (counting_allocator.cpp), for the tests that no call allocates. A
// test program links the .cpp once; the library, loaded as a host loads it,
// resolves its imports against the replacements. Not for sanitizer builds,
// which bring allocators of their own.
#ifndef VELTRANE_TESTS_SUPPORT_COUNTING_ALLOCATOR_H
#define VELTRANE_TESTS_SUPPORT_COUNTING_ALLOCATOR_H

namespace veltrane_test {

// Zeroes the count and counts every allocation from now on.
void StartCountingAllocations();
// Stops counting; the allocations made since StartCountingAllocations.
long StopCountingAllocations();

}  // namespace veltrane_test

#endif
