#pragma once

#include <QObject>

class QTextEdit;

namespace tolvanelib {

// Wraps the lines of a text edit at word boundaries, and a run without a
// break opportunity anywhere. Qt's word wrapping searches such a run to its
// end for every row it makes, which takes a second for 100,000 characters and
// minutes for a megabyte; so while the document holds a run of LONG_RUN
// characters or more, the whole document wraps anywhere, in linear time.
class ConsoleWordWrap : public QObject {
public:
    static const int LONG_RUN;

    // Belongs to the text edit.
    explicit ConsoleWordWrap(QTextEdit* edit);

private:
    // Runs before the document lays the change out.
    void checkChange(int position, int removed, int added);

    QTextEdit* _edit;
};

} // namespace tolvanelib
