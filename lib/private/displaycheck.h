#pragma once

#include <string>

namespace tolvanelib {

// Whether Qt's X platform will find a display. Qt itself aborts when it finds none, advising a
// reinstall. The check's own connection stays open while the check lives, so that the
// application is built meanwhile: an X server resets when its last client leaves, and a
// connection made during the reset fails.
class DisplayCheck {
public:
    DisplayCheck(int argc, char** argv);
    ~DisplayCheck();
    DisplayCheck(const DisplayCheck&) = delete;
    DisplayCheck& operator=(const DisplayCheck&) = delete;

    // What to tell the user when Qt would start on its X platform but no X display opens; empty
    // when one does, or when another platform was chosen.
    const std::string& missingDisplayMessage() const;

private:
    void* _xcb = nullptr;
    void* _connection = nullptr;
    std::string _message;
};

} // namespace tolvanelib
