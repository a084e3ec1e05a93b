#include "system/loaderlocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <link.h>
#include <thread>

// The loader's lock of its loaded objects is held while dl_iterate_phdr calls back: the holder
// reads it as its own, and any other thread reads it as taken by another.
namespace {

struct Inside {
    bool heldHere = false;
    std::atomic<bool>* entered = nullptr;
    std::atomic<bool>* mayLeave = nullptr;
};

int whileHeld(dl_phdr_info*, std::size_t, void* data) {
    auto* inside = static_cast<Inside*>(data);
    inside->heldHere = tolvanelib::holdsLoaderLock();
    if (inside->entered) {
        inside->entered->store(true);
        while (!inside->mayLeave->load()) {
            std::this_thread::yield();
        }
    }
    return 1;
}

TEST(LoaderLocksTest, HolderReadsItsOwnLockAndOthersDoNot) {
    tolvanelib::learnLoaderLocks();
    EXPECT_FALSE(tolvanelib::holdsLoaderLock());

    Inside here;
    dl_iterate_phdr(whileHeld, &here);
    EXPECT_TRUE(here.heldHere);
    EXPECT_FALSE(tolvanelib::holdsLoaderLock());

    std::atomic<bool> entered{false};
    std::atomic<bool> mayLeave{false};
    Inside there;
    there.entered = &entered;
    there.mayLeave = &mayLeave;
    std::thread holder([&] { dl_iterate_phdr(whileHeld, &there); });
    while (!entered.load()) {
        std::this_thread::yield();
    }
    EXPECT_FALSE(tolvanelib::holdsLoaderLock());
    EXPECT_FALSE(tolvanelib::loaderLockUnnamed());
    mayLeave = true;
    holder.join();
    EXPECT_TRUE(there.heldHere);
}

} // namespace
