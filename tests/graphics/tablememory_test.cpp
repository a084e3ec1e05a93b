// What a table allocates for itself while a resize changes its columns: nothing for the rows or
// columns that go, whose record is dropped before the one of those that come is made. Counted
// through the program's operator new, on the GUI thread only, while a test watches it; Qt keeps
// its own arrays in malloc'd memory, so the count is the table's own.
#include <gtest/gtest.h>

#include <malloc.h>

#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <new>

#include "graphics/gtable.h"
#include "graphics/guitesting.h"

// Not under ThreadSanitizer: its suppressions know Qt's allocations by their caller, which this
// operator new would become.
#ifndef __SANITIZE_THREAD__

namespace {

// Bytes taken and not given back since the watch began on this thread, and their peak.
struct AllocationWatch {
    bool on = false;
    long long net = 0;
    long long peak = 0;
};

thread_local AllocationWatch watch;

void* allocate(std::size_t size) {
    void* block = std::malloc(std::max<std::size_t>(size, 1));
    if (!block) {
        throw std::bad_alloc();
    }
    if (watch.on) {
        watch.net += static_cast<long long>(malloc_usable_size(block));
        watch.peak = std::max(watch.peak, watch.net);
    }
    return block;
}

void* allocateOrNull(std::size_t size) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void release(void* block) noexcept {
    if (block && watch.on) {
        watch.net -= static_cast<long long>(malloc_usable_size(block));
    }
    std::free(block);
}

} // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocateOrNull(size);
}
void operator delete(void* block) noexcept {
    release(block);
}
void operator delete[](void* block) noexcept {
    release(block);
}
void operator delete(void* block, std::size_t) noexcept {
    release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    release(block);
}

TEST(GTableMemoryTest, AColumnChangeTakesNothingForTheRowsOrColumnsThatGo) {
    struct Case {
        const char* name;
        int fromRows;
        int fromColumns;
        int rows;
        int columns;
    };
    // A million rows' or columns' record takes 8 MB.
    const long long allowed = 1 << 20;
    for (const Case& c : {Case{"fewer rows, more columns", 1000000, 2, 10, 10},
                          Case{"fewer rows and columns", 400000, 5, 3, 3},
                          Case{"more rows, fewer columns", 2, 1000000, 1000000, 2}}) {
        SCOPED_TRACE(c.name);
        QWidget* widget = nullptr;
        {
            GTable table(c.fromRows, c.fromColumns);
            widget = table.getWidget();
            table.set(1, 1, "kept");
            long long peak = 0;
            onGui([&] {
                watch = {true, 0, 0};
                table.resize(c.rows, c.columns);
                peak = watch.peak;
                watch.on = false;
            });
            EXPECT_LT(peak, allowed);
            EXPECT_EQ(table.numRows(), c.rows);
            EXPECT_EQ(table.numCols(), c.columns);
            EXPECT_EQ(table.get(1, 1), "kept");
        }
        onGui([widget] { delete widget; });
    }
}

#endif
