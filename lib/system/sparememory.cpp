#include "system/sparememory.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

#include "system/crashreleasedmutex.h"

namespace tolvanelib::sparememory {
namespace {

// Each block starts with this header. The free lists' links live here, out of the program's
// reach; the tag, the block's state mixed with its address, lies right before the program's
// bytes, so that a write before the block spoils it.
struct Header {
    // Live: the size asked for. Free: the next free header of the class, or 0. In front of an
    // aligned block: how far that block lies past the start of the live block it was cut from.
    std::uint64_t value : 56;
    std::uint64_t sizeClass : 8;
    std::uintptr_t tag;
};
static_assert(sizeof(Header) == 16, "blocks stay aligned as malloc's are");

const std::uintptr_t LIVE = 0x5ba2e0b1c0c4e11dULL;
const std::uintptr_t FREE = 0x2f4e3d1ca7b09e55ULL;
const std::uintptr_t ALIGNED = 0x7a11e9bd5ba2e0b1ULL;
// The check bytes behind a live block's last byte, mixed with its header's address.
const std::uint64_t CHECK = 0xc4ec6b17e5a1d0f3ULL;
const std::size_t OVERHEAD = sizeof(Header) + sizeof(CHECK);

// Blocks of 32 bytes to 32 GiB, each size in a free list of its own.
const unsigned CLASS_COUNT = 31;
const std::size_t SMALLEST_BLOCK = 32;
// A block this large gives its pages back to the system when it is freed.
const std::size_t RETURNED_BLOCK = std::size_t{1} << 20;
// The reserved range is made usable this much at a time.
const std::size_t SLAB_SIZE = std::size_t{4} << 20;
// The range reserved: this much, or half of it as often as the system refuses, down to the least.
const std::size_t MOST_RESERVED = std::size_t{64} << 30;
const std::size_t LEAST_RESERVED = std::size_t{64} << 20;

// A freed block waits behind this many later frees before it is handed out again, so that a
// second free of it is still found when other threads allocate in between (while the freeing
// thread waits for the lock between its two frees, say).
const std::size_t WAITING_BLOCKS = 4096;

// [rangeStart, rangeEnd) is reserved on first use and kept for good. Under the lock: blocks are
// cut from [rangeStart, top), and [rangeStart, usableEnd) may be read and written. Each change to
// these, the lists and the waiting blocks is one store, so that a thread that crashes under the
// lock (and lets it go) leaves everything sound, at most a block unused.
std::atomic<std::uintptr_t> rangeStart{0};
std::atomic<std::uintptr_t> rangeEnd{0};
CrashReleasedMutex spareMutex;
std::uintptr_t top = 0;
std::uintptr_t usableEnd = 0;
std::uintptr_t freeHeads[CLASS_COUNT] = {};
// The freed blocks that wait, the oldest at nextWaiting.
std::uintptr_t waiting[WAITING_BLOCKS] = {};
std::size_t nextWaiting = 0;

std::uintptr_t addressOf(const void* at) {
    return reinterpret_cast<std::uintptr_t>(at);
}

Header* headerAt(std::uintptr_t address) {
    return reinterpret_cast<Header*>(address);
}

Header* headerBefore(const void* block) {
    return headerAt(addressOf(block) - sizeof(Header));
}

char* bytesOf(Header* header) {
    return reinterpret_cast<char*>(header + 1);
}

std::uintptr_t tagFor(std::uintptr_t state, const Header* header) {
    return state ^ addressOf(header);
}

std::size_t blockSize(unsigned sizeClass) {
    return SMALLEST_BLOCK << sizeClass;
}

std::size_t capacity(unsigned sizeClass) {
    return blockSize(sizeClass) - OVERHEAD;
}

unsigned classFor(std::size_t size) {
    unsigned sizeClass = 0;
    while (capacity(sizeClass) < size) {
        sizeClass++;
    }
    return sizeClass;
}

std::uintptr_t roundUp(std::uintptr_t value, std::size_t step) {
    return (value + step - 1) / step * step;
}

std::size_t pageSize() {
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Lock held: whether a header may lie at `address`, where headers align in the blocks cut so far.
bool isHeaderPlace(std::uintptr_t address) {
    return address % alignof(std::max_align_t) == 0 && address >= rangeStart && address < top &&
           top - address >= sizeof(Header);
}

// Lock held: the header's block, of its class, lies in the blocks cut so far.
bool fitsItsClass(const Header* header) {
    return header->sizeClass < CLASS_COUNT &&
           top - addressOf(header) >= blockSize(header->sizeClass);
}

std::uint64_t checkFor(const Header* header) {
    return CHECK ^ addressOf(header);
}

// Records the size asked for and writes the check bytes right behind it.
void setSize(Header* header, std::size_t size) {
    header->value = size;
    const std::uint64_t check = checkFor(header);
    std::memcpy(bytesOf(header) + size, &check, sizeof check);
}

bool checkIntact(Header* header) {
    std::uint64_t check = 0;
    std::memcpy(&check, bytesOf(header) + header->value, sizeof check);
    return check == checkFor(header);
}

// A block as the program holds it: the live header it lies behind, and how far past that
// header's bytes it starts (an aligned block's distance, else 0).
struct LiveBlock {
    Header* header = nullptr;
    std::size_t offset = 0;
};

// Lock held: the block, or no header where `block` is no live block (freed already, never given
// out, its header or check bytes overwritten). Reads only headers that lie in the blocks cut.
LiveBlock findLive(const void* block) {
    if (!isHeaderPlace(addressOf(block) - sizeof(Header))) {
        return {};
    }
    Header* header = headerBefore(block);
    std::size_t offset = 0;
    if (header->tag == tagFor(ALIGNED, header)) {
        offset = header->value;
        std::uintptr_t start = addressOf(block) - offset;
        if (offset > addressOf(block) || !isHeaderPlace(start - sizeof(Header))) {
            return {};
        }
        header = headerAt(start - sizeof(Header));
    }
    if (header->tag != tagFor(LIVE, header) || !fitsItsClass(header) ||
        header->value > capacity(header->sizeClass) || header->value < offset ||
        !checkIntact(header)) {
        return {};
    }
    return {header, offset};
}

// Lock held: a free block of the class, checked before it is trusted. A list found damaged (by a
// write past the end of the block before one of its blocks) is dropped, its blocks left unused.
Header* takeFree(unsigned sizeClass) {
    std::uintptr_t head = freeHeads[sizeClass];
    if (head == 0) {
        return nullptr;
    }
    Header* header = headerAt(head);
    if (!isHeaderPlace(head) || header->tag != tagFor(FREE, header) ||
        header->sizeClass != sizeClass) {
        freeHeads[sizeClass] = 0;
        return nullptr;
    }
    freeHeads[sizeClass] = header->value;
    return header;
}

// Lock held: a block that waited its turn. One found damaged meanwhile (by a write past the
// end of the block before it) is left unused.
void addToFreeList(Header* header) {
    if (header->tag != tagFor(FREE, header) || !fitsItsClass(header)) {
        return;
    }
    header->value = freeHeads[header->sizeClass];
    freeHeads[header->sizeClass] = addressOf(header);
}

// Lock held, on first use.
bool reserve() {
    if (rangeStart != 0) {
        return true;
    }
    for (std::size_t size = MOST_RESERVED; size >= LEAST_RESERVED; size /= 2) {
        void* range =
            mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (range != MAP_FAILED) {
            top = usableEnd = addressOf(range);
            rangeEnd = top + size;
            rangeStart = top;
            return true;
        }
    }
    return false;
}

// Lock held: a new block at the top, its memory made usable first.
Header* cut(unsigned sizeClass) {
    std::size_t size = blockSize(sizeClass);
    if (!reserve() || size > rangeEnd - top) {
        return nullptr;
    }
    if (size > usableEnd - top) {
        std::size_t grown =
            std::min<std::size_t>(roundUp(top + size - usableEnd, SLAB_SIZE), rangeEnd - usableEnd);
        if (mprotect(headerAt(usableEnd), grown, PROT_READ | PROT_WRITE) != 0) {
            return nullptr;
        }
        usableEnd += grown;
    }
    Header* header = headerAt(top);
    top += size;
    return header;
}

// Lock held. The header's own page stays.
void returnPages(Header* header) {
    std::uintptr_t from = roundUp(addressOf(bytesOf(header)), pageSize());
    std::uintptr_t to =
        (addressOf(header) + blockSize(header->sizeClass)) / pageSize() * pageSize();
    if (to > from) {
        madvise(headerAt(from), to - from, MADV_DONTNEED);
    }
}

// Lock held: false where `block` is no live block.
bool releaseLive(void* block) {
    LiveBlock live = findLive(block);
    Header* header = live.header;
    if (!header) {
        return false;
    }
    if (live.offset > 0) {
        // A later free of the same aligned block finds none.
        headerBefore(block)->tag = 0;
    }
    if (blockSize(header->sizeClass) >= RETURNED_BLOCK) {
        returnPages(header);
    }
    header->tag = tagFor(FREE, header);
    std::uintptr_t leaving = waiting[nextWaiting];
    waiting[nextWaiting] = addressOf(header);
    nextWaiting = (nextWaiting + 1) % WAITING_BLOCKS;
    if (leaving != 0) {
        addToFreeList(headerAt(leaving));
    }
    return true;
}

// As the C library's allocator aborts where it finds the heap damaged; called with the lock let
// go, so that the crash handler stops only this thread.
[[noreturn]] void abortForDamage() {
    std::abort();
}

} // namespace

void* allocate(std::size_t size) {
    Header* header = nullptr;
    if (size <= capacity(CLASS_COUNT - 1)) {
        unsigned sizeClass = classFor(size);
        std::lock_guard<CrashReleasedMutex> lock(spareMutex);
        header = takeFree(sizeClass);
        header = header ? header : cut(sizeClass);
        if (header) {
            header->sizeClass = sizeClass;
            setSize(header, size);
            header->tag = tagFor(LIVE, header);
        }
    }
    if (!header) {
        errno = ENOMEM;
        return nullptr;
    }
    return bytesOf(header);
}

void* allocateAligned(std::size_t alignment, std::size_t size) {
    if (alignment <= alignof(std::max_align_t)) {
        return allocate(size);
    }
    if (size > SIZE_MAX - alignment - sizeof(Header)) {
        errno = ENOMEM;
        return nullptr;
    }
    void* outer = allocate(size + alignment + sizeof(Header));
    if (!outer) {
        return nullptr;
    }
    std::uintptr_t inner = roundUp(addressOf(outer) + sizeof(Header), alignment);
    std::lock_guard<CrashReleasedMutex> lock(spareMutex);
    Header* header = headerAt(inner - sizeof(Header));
    header->value = inner - addressOf(outer);
    header->tag = tagFor(ALIGNED, header);
    // The check bytes come right behind the aligned block.
    setSize(headerBefore(outer), header->value + size);
    return bytesOf(header);
}

void* allocateZeroed(std::size_t count, std::size_t size) {
    if (size != 0 && count > SIZE_MAX / size) {
        errno = ENOMEM;
        return nullptr;
    }
    void* block = allocate(count * size);
    if (block) {
        std::memset(block, 0, count * size);
    }
    return block;
}

bool owns(const void* block) {
    std::uintptr_t start = rangeStart;
    return start != 0 && addressOf(block) >= start && addressOf(block) < rangeEnd;
}

void release(void* block) {
    bool released = false;
    {
        std::lock_guard<CrashReleasedMutex> lock(spareMutex);
        released = releaseLive(block);
    }
    if (!released) {
        abortForDamage();
    }
}

void* resize(void* block, std::size_t size) {
    bool live = false;
    std::size_t kept = 0;
    {
        std::lock_guard<CrashReleasedMutex> lock(spareMutex);
        LiveBlock found = findLive(block);
        live = found.header != nullptr;
        if (live && size <= capacity(found.header->sizeClass) - found.offset) {
            setSize(found.header, found.offset + size);
            return block;
        }
        kept = live ? found.header->value - found.offset : 0;
    }
    if (!live) {
        abortForDamage();
    }
    void* resized = allocate(size);
    if (resized) {
        std::memcpy(resized, block, std::min(kept, size));
        release(block);
    }
    return resized;
}

std::size_t usableSize(void* block) {
    std::lock_guard<CrashReleasedMutex> lock(spareMutex);
    LiveBlock live = findLive(block);
    return live.header ? live.header->value - live.offset : 0;
}

} // namespace tolvanelib::sparememory
