/*
 * Two atomic words settle racing exits, each by a compare-and-swap from zero: one keeps the
 * winning request, the other the thread that may go on.
 */
#include "system/exitonce.h"

#include <atomic>
#include <cstdint>

#include "graphics/gthread.h"
#include "system/threadid.h"

namespace tolvanelib {

namespace {

// A request packed in one word, so that the first is taken whole: 0 is none yet.
const std::uint64_t CLAIMED = std::uint64_t(1) << 63;
const std::uint64_t THROUGH_GRAPHICS = std::uint64_t(1) << 32;

std::atomic<std::uint64_t> firstRequest{0};
std::atomic<pid_t> exitRunner{0};

std::uint64_t packed(ExitRequest request) {
    // Status 0 without graphics packs to CLAIMED alone, still not 0; the unsigned cast keeps a
    // status of -1 from setting the high flag bits.
    return CLAIMED | (request.throughGraphics ? THROUGH_GRAPHICS : 0) |
           static_cast<std::uint32_t>(request.status);
}

ExitRequest unpacked(std::uint64_t word) {
    return {(word & THROUGH_GRAPHICS) != 0,
            static_cast<int>(static_cast<std::uint32_t>(word & 0xffffffffu))};
}

} // namespace

ExitRequest claimExit(ExitRequest request, bool* callersOwn) {
    std::uint64_t first = 0;
    *callersOwn = firstRequest.compare_exchange_strong(first, packed(request));
    // A failed exchange has loaded the winner's word into first.
    return *callersOwn ? request : unpacked(first);
}

bool exitRunsHere() {
    return exitRunner.load() == kernelThreadId();
}

void enterExitOnce() {
    const pid_t self = kernelThreadId();
    pid_t running = 0;
    // On failure running holds the owner's id, so a nested exit on that thread passes.
    if (exitRunner.compare_exchange_strong(running, self) || running == self) {
        return;
    }
    native_thread_park();
}

void forgetExitsInForkedChild() {
    // Left set, these copies of the parent's words would impose its status or park the child's
    // exit.
    firstRequest = 0;
    exitRunner = 0;
}

} // namespace tolvanelib
