/*
 * Counts heap allocations per thread by standing in front of the allocator: each replaced C or C++
 * allocation function adds one to a thread-local tally, then forwards to glibc. A counter object
 * only remembers the tally at its construction and reports the difference, so several can be alive
 * at once without disturbing each other. Under AddressSanitizer a hook feeds the same tally and
 * the replacements are compiled out.
 */
#include "tests/AllocationCounter.h"

#include <cerrno>
#include <cstdlib>
#include <new>

namespace
{
// Plain thread-locals of the executable need no allocation to be reached, so the allocator
// itself can touch them.
thread_local size_t allocationsOnThisThread = 0;

// Runs inside the allocator, so it must not allocate itself: that would re-enter the function that
// called it.
inline void countOne() noexcept
{
    ++allocationsOnThisThread;
}
} // namespace

AllocationCounter::AllocationCounter() noexcept : startCount (allocationsOnThisThread) {}
AllocationCounter::~AllocationCounter() = default;

size_t AllocationCounter::count() const noexcept
{
    // Frees do not lower the tally: built at 40, then three allocations and three frees, gives 43
    // - 40 = 3. It reads the calling thread's tally, so ask on the thread that built the counter.
    return allocationsOnThisThread - startCount;
}

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer owns the allocator and must see every block, so nothing is replaced: its
// allocator calls this hook for every allocation, whichever way it is made.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, size_t),
                                                          void (*) (const volatile void*));

namespace
{
void countAllocation (const volatile void*, size_t) noexcept { countOne(); }
void ignoreFree (const volatile void*) noexcept {}

// The variable exists for its initialiser, which installs the hooks during static initialisation;
// allocations made before that are not in the tally.
[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (countAllocation, ignoreFree);
} // namespace
#else
// glibc's own allocator entry points, so that the replacements below can forward to them.
extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void __libc_free (void*);
}

namespace
{
// The alignment comes first here but second in allocateAlignedOrThrow. With 8-byte pointers,
// alignment 4 and size 0 become 8 and 1, so a zero-size request still gets a block of its own.
void* allocateAligned (size_t alignment, size_t size) noexcept
{
    countOne();
    return __libc_memalign (alignment < sizeof (void*) ? sizeof (void*) : alignment, size == 0 ? 1 : size);
}

void* allocateOrThrow (size_t size)
{
    // Counted before the outcome is known, so a failed attempt counts too.
    countOne();

    if (auto* p = __libc_malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (size_t size, std::align_val_t alignment)
{
    if (auto* p = allocateAligned (static_cast<size_t> (alignment), size))
        return p;

    throw std::bad_alloc();
}
} // namespace

// The C allocation functions.
extern "C"
{
void* malloc (size_t size)
{
    countOne();
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    countOne();
    return __libc_calloc (count, size);
}

void* realloc (void* p, size_t size)
{
    // One call counts as one allocation, even if glibc resizes the block where it stands.
    countOne();
    return __libc_realloc (p, size);
}

void free (void* p)
{
    // Each block handed out in this branch comes from the __libc_ family, aligned ones included,
    // so this one call releases any of them.
    __libc_free (p);
}

void* memalign (size_t alignment, size_t size)
{
    return allocateAligned (alignment, size);
}

void* aligned_alloc (size_t alignment, size_t size)
{
    return allocateAligned (alignment, size);
}

int posix_memalign (void** result, size_t alignment, size_t size)
{
    auto* p = allocateAligned (alignment, size);

    // Failure is reported through the return value, and *result keeps what it held.
    if (p == nullptr)
        return ENOMEM;

    *result = p;
    return 0;
}
}

// The C++ allocation functions.
void* operator new (size_t size) { return allocateOrThrow (size); }
void* operator new[] (size_t size) { return allocateOrThrow (size); }
void* operator new (size_t size, const std::nothrow_t&) noexcept { countOne(); return __libc_malloc (size == 0 ? 1 : size); }
void* operator new[] (size_t size, const std::nothrow_t&) noexcept { countOne(); return __libc_malloc (size == 0 ? 1 : size); }
void* operator new (size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new[] (size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new (size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return allocateAligned (static_cast<size_t> (alignment), size); }
void* operator new[] (size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return allocateAligned (static_cast<size_t> (alignment), size); }

// The size and alignment that some forms receive are ignored, because glibc finds what it needs
// from the block itself.
void operator delete (void* p) noexcept { __libc_free (p); }
void operator delete[] (void* p) noexcept { __libc_free (p); }
void operator delete (void* p, size_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, size_t) noexcept { __libc_free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { __libc_free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { __libc_free (p); }
void operator delete (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete (void* p, size_t, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, size_t, std::align_val_t) noexcept { __libc_free (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free (p); }
#endif
