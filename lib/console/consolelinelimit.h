#pragma once

class QTextDocument;

namespace tolvanelib {

// Keeps a document within maxLines lines: once it holds more, the oldest
// lines leave from the top, a tenth of the limit beyond the excess at a time,
// so that laying the rest out again happens once in many lines printed.
// Cursors kept on the document move along with the text that stays.
void limitDocumentLines(QTextDocument* document, int maxLines);

} // namespace tolvanelib
