// Output wraps at word boundaries, and a run without a break opportunity
// wraps anywhere; widths come from the font metrics of the console's font.
#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextLayout>
#include <cmath>

#include "consoletesting.h"

namespace {

using namespace consoletesting;

// The rows the text edit made of the document's first line.
struct Rows {
    std::vector<int> starts;
    std::vector<qreal> widths;
    qreal available = 0;
};

Rows rowsOfFirstLine() {
    return onGui<Rows>([] {
        QTextDocument* document = consoleEdit()->document();
        QTextBlock block = document->firstBlock();
        document->documentLayout()->blockBoundingRect(block);
        QTextLayout* layout = block.layout();
        Rows rows;
        for (int i = 0; i < layout->lineCount(); i++) {
            QTextLine row = layout->lineAt(i);
            rows.starts.push_back(row.textStart());
            rows.widths.push_back(row.naturalTextWidth());
            rows.available = row.width();
        }
        return rows;
    });
}

// How wide text is in the console's font.
qreal advance(const std::string& text) {
    return onGui<qreal>([&] {
        QFontMetricsF metrics(consoleEdit()->document()->defaultFont());
        return metrics.horizontalAdvance(QString::fromStdString(text));
    });
}

// Repeats piece until the text is wider than rows rows of the console.
std::string widerThan(double rows, const std::string& piece) {
    return onGui<std::string>([&] {
        QTextDocument* document = consoleEdit()->document();
        QFontMetricsF metrics(document->defaultFont());
        qreal rowWidth = document->textWidth() - 2 * document->documentMargin();
        QString text;
        while (metrics.horizontalAdvance(text) <= rows * rowWidth) {
            text += QString::fromStdString(piece);
        }
        return text.toStdString();
    });
}

// A row may start inside a word only inside a run of the letter unbroken.
struct WrapCase {
    std::string name;
    std::function<std::string()> text;
    char unbroken;
};

// The long word comes first: once the window is emptied, lines wrap at words again.
const std::vector<WrapCase> WRAP_CASES = {
    {"a 100,000-character word", [] { return std::string(100000, 'x'); }, 'x'},
    {"a sentence wider than the window", [] { return widerThan(3, "the server answered "); }, '\0'},
    {"a word wider than the window among short words",
     [] { return "first the words " + widerThan(2.5, "y") + " then more words"; }, 'y'},
};

using ConsoleWrapTest = ConsoleTest;

TEST_F(ConsoleWrapTest, LinesBreakBetweenWordsAndLongRunsAnywhere) {
    EchoOff quiet;
    for (const WrapCase& c : WRAP_CASES) {
        SCOPED_TRACE(c.name);
        onGui([] { consoleEdit()->clear(); });
        std::string text = c.text();
        std::cout << text << std::endl;
        ASSERT_TRUE(documentText() == text + "\n") << "shown whole";

        Rows rows = rowsOfFirstLine();
        qreal runCharacter = advance(std::string(1, c.unbroken));
        EXPECT_GE(static_cast<double>(rows.starts.size()),
                  std::floor(advance(text) / rows.available));
        for (size_t i = 1; i < rows.starts.size(); i++) {
            auto start = static_cast<size_t>(rows.starts[i]);
            bool betweenWords = text[start - 1] == ' ';
            bool insideRun =
                c.unbroken != '\0' && text[start - 1] == c.unbroken && text[start] == c.unbroken;
            ASSERT_TRUE(betweenWords || insideRun) << "row " << i << " starts at " << start;
            if (insideRun) {
                EXPECT_LT(rows.available - rows.widths[i - 1], runCharacter)
                    << "a row broken inside a run is full";
            }
        }
    }
}

} // namespace
