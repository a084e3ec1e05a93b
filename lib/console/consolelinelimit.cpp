#include "console/consolelinelimit.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace tolvanelib {

void limitDocumentLines(QTextDocument* document, int maxLines) {
    int excess = document->blockCount() - maxLines;
    if (excess <= 0) {
        return;
    }
    // Selected in one step: a cursor moved a line at a time prepares the layout data of every
    // line it passes, and holds all of it until the lines leave.
    QTextCursor top(document);
    top.setPosition(document->findBlockByNumber(excess + maxLines / 10).position(),
                    QTextCursor::KeepAnchor);
    // The line that becomes the first keeps its own look, not the removed one's.
    QTextCharFormat firstLineFormat = top.blockCharFormat();
    top.beginEditBlock();
    top.removeSelectedText();
    top.setBlockCharFormat(firstLineFormat);
    top.endEditBlock();
}

} // namespace tolvanelib
