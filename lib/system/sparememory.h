#pragma once

#include <cstddef>

// The memory every thread allocates from once the C library's heap is given up
// (system/spareheap.h). It lies in one range of addresses reserved up front, so that whether a
// pointer is its own is a comparison, and it never reads memory it has not checked: a crash
// inside it is the program's damage, found and reported, never a fault of its own. A block that
// comes back is checked, and one freed twice, a pointer it never gave out, or a write past a
// block's end that reached the check bytes behind it aborts the calling thread, as the C
// library's allocator does, once its lock is let go. A freed block is handed out again only after
// many later frees, so that a second free of it is found even where other threads allocate in
// between, and a write into it harms nothing but that block. Its lock is one that a crashed thread
// lets go of (system/crashreleasedmutex.h), and a crash at any point under it leaves the memory
// sound.
namespace tolvanelib::sparememory {

// Null, with errno ENOMEM, when no memory is left.
void* allocate(std::size_t size);
void* allocateAligned(std::size_t alignment, std::size_t size);
void* allocateZeroed(std::size_t count, std::size_t size);

// Whether the block lies in spare memory; reads nothing but the range.
bool owns(const void* block);

// For blocks it owns.
void release(void* block);
// Null, with errno ENOMEM and the block kept, when no memory is left.
void* resize(void* block, std::size_t size);
// The size asked for last; 0 for a pointer that is no live block.
std::size_t usableSize(void* block);

} // namespace tolvanelib::sparememory
