#pragma once

// What the text and image comparison windows share: their size, and the key that closes them.
namespace tolvanelib::diffwindows {

const int WINDOW_WIDTH = 800;
const int WINDOW_HEIGHT = 600;
const int ESCAPE_CHAR = 27;

} // namespace tolvanelib::diffwindows
