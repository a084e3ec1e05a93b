#include "console/consolewordwrap.h"

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextEdit>

namespace {

bool hasLongRun(const QTextBlock& block) {
    if (block.length() <= tolvanelib::ConsoleWordWrap::LONG_RUN) {
        return false;
    }
    QString text = block.text();
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    int previous = 0;
    for (int next = breaks.toNextBoundary(); next >= 0; next = breaks.toNextBoundary()) {
        if (next - previous >= tolvanelib::ConsoleWordWrap::LONG_RUN) {
            return true;
        }
        previous = next;
    }
    return false;
}

// Whether a block from first up to the one holding position last has a long run.
bool blocksHaveLongRun(QTextBlock block, int last) {
    for (; block.isValid() && block.position() <= last; block = block.next()) {
        if (hasLongRun(block)) {
            return true;
        }
    }
    return false;
}

} // namespace

namespace tolvanelib {

const int ConsoleWordWrap::LONG_RUN = 10000;

ConsoleWordWrap::ConsoleWordWrap(QTextEdit* edit) : QObject(edit), _edit(edit) {
    edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    connect(edit->document(), &QTextDocument::contentsChange, this, &ConsoleWordWrap::checkChange);
}

// Text that comes can only bring a long run; once one is there, only text
// that leaves can take it away, and then the whole document is looked at.
void ConsoleWordWrap::checkChange(int position, int removed, int added) {
    QTextDocument* document = _edit->document();
    bool anywhere = _edit->wordWrapMode() == QTextOption::WrapAnywhere;
    bool longRun = anywhere;
    if (!anywhere) {
        longRun = blocksHaveLongRun(document->findBlock(position), position + added);
    } else if (removed > 0) {
        longRun = blocksHaveLongRun(document->begin(), document->characterCount());
    }
    if (longRun != anywhere) {
        _edit->setWordWrapMode(longRun ? QTextOption::WrapAnywhere
                                       : QTextOption::WrapAtWordBoundaryOrAnywhere);
    }
}

} // namespace tolvanelib
