#pragma once

#include <cstddef>

/** Counts the heap allocations the current thread makes while an instance is alive.

    The test binary replaces the global allocation functions (operator new and delete in all their
    forms, and malloc, calloc, realloc and the aligned C allocators that JUCE's buffers use), so
    every allocation is seen, whichever way it is made. Other threads are not counted. Under
    AddressSanitizer nothing is replaced; the sanitizer's allocator reports each allocation.

        AllocationCounter counter;
        engine.process (buffer);
        EXPECT_EQ (counter.count(), 0u);
*/
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();

    /** Allocations made on this thread since construction. */
    size_t count() const noexcept;

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

private:
    size_t startCount;
};
