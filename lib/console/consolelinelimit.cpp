#include "console/consolelinelimit.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace tolvanelib {

void limitDocumentLines(QTextDocument* document, int maxLines) {
    int excess = document->blockCount() - maxLines;
    if (excess <= 0) {
        return;
    }
    QTextCursor top(document);
    top.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, excess + maxLines / 10);
    // The line that becomes the first keeps its own look, not the removed one's.
    QTextCharFormat firstLineFormat = top.blockCharFormat();
    top.beginEditBlock();
    top.removeSelectedText();
    top.setBlockCharFormat(firstLineFormat);
    top.endEditBlock();
}

} // namespace tolvanelib
