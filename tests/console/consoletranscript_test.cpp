// The transcript keeps every byte in order across its chunks, and what the
// window shows starts where it was last emptied.
#include "console/consoletranscript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tolvanelib::ConsoleTranscript;

// The letters repeat with a period of 23, so piece(25, 'a') runs from a to w and ends in "ab". A
// different first letter for each piece makes a swapped or lost one show up in the comparison.
std::string piece(std::size_t size, char first) {
    std::string text;
    for (std::size_t i = 0; i < size; i++) {
        text += static_cast<char>(first + i % 23);
    }
    return text;
}

TEST(ConsoleTranscript, PiecesOfEverySizeAreKeptWholeAndInOrder) {
    const std::size_t chunk = ConsoleTranscript::CHUNK_SIZE;
    ConsoleTranscript transcript;
    std::string expected;
    // The running totals meet a chunk's edge from both sides: chunk - 1 after the third piece,
    // then chunk, then chunk + 1. The piece of 2 * chunk + 3 is longer than two whole chunks.
    std::vector<std::size_t> sizes = {0, 1, chunk - 2, 1, 1, chunk, 2 * chunk + 3, 5};
    for (std::size_t i = 0; i < sizes.size(); i++) {
        std::string text = piece(sizes[i], static_cast<char>('a' + i));
        transcript.append(text);
        expected += text;
        ASSERT_EQ(transcript.getAllText(), expected) << "after a piece of " << sizes[i];
    }
    EXPECT_EQ(transcript.getShownText(), expected) << "never emptied";
}

TEST(ConsoleTranscript, ShownTextStartsAtTheLastEmptying) {
    const std::size_t chunk = ConsoleTranscript::CHUNK_SIZE;
    ConsoleTranscript transcript;
    // Seven bytes past a chunk's size, so the shown text starts at neither zero nor a multiple of
    // it.
    std::string before = piece(chunk + 7, 'a');
    transcript.append(before);
    transcript.startShownText();
    EXPECT_EQ(transcript.getShownText(), "");
    std::string after = piece(chunk, 'A');
    transcript.append(after);
    EXPECT_EQ(transcript.getShownText(), after);
    EXPECT_EQ(transcript.getAllText(), before + after);
}

} // namespace
