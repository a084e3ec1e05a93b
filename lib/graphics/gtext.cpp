/*
 * Draws a string and keeps its stored size in step with its text and font. The setters funnel into
 * two methods, setLabel and the string form of setFont, which measure first and then store the new
 * value and size through changeAndRepaint. Ascent and descent are not stored: each call works them
 * out from the font string.
 */
#include "graphics/gtext.h"

#include <QFontMetrics>
#include <QPainter>

#include "graphics/gfont.h"

using tolvanelib::toPaintCoordinate;

const std::string GText::DEFAULT_FONT = "Dialog-13";

GText::GText(const std::string& str, double x, double y) : GObject(x, y, 0, 0), _text(str) {
    _font = DEFAULT_FONT;
    updateSize();
}

GText::~GText() {
    // Done here, while the GText part of the object still exists; it is gone once GObject's
    // destructor runs.
    leaveCompounds();
}

void GText::draw(QPainter* painter) {
    if (!painter) {
        return;
    }
    initializeBrushAndPen(painter);
    painter->drawText(toPaintCoordinate(getX()), toPaintCoordinate(getY()),
                      QString::fromStdString(_text));
}

GRectangle GText::getBounds() const {
    // The y coordinate is the baseline, so the top lies one ascent above it: with y 100, ascent 12
    // and height 15, the bounds run from 88 to 103.
    return GRectangle(getX(), getY() - getFontAscent(), getWidth(), getHeight());
}

std::string GText::getFont() const {
    return _font;
}

double GText::getFontAscent() const {
    return QFontMetrics(GFont::toQFont(_font)).ascent();
}

double GText::getFontDescent() const {
    return QFontMetrics(GFont::toQFont(_font)).descent();
}

std::string GText::getLabel() const {
    return _text;
}

std::string GText::getText() const {
    return _text;
}

std::string GText::getType() const {
    return "GText";
}

void GText::setFont(const QFont& font) {
    setFont(GFont::toFontString(font));
}

// Measured before the lock is taken; text and size change together under it.
void GText::setFont(const std::string& font) {
    const GDimension size = measure(_text, font);
    changeAndRepaint([this, &font, size] {
        _font = font;
        _width = size.width;
        _height = size.height;
    });
}

void GText::setLabel(const std::string& str) {
    const GDimension size = measure(str, _font);
    changeAndRepaint([this, &str, size] {
        _text = str;
        _width = size.width;
        _height = size.height;
    });
}

void GText::setText(const std::string& str) {
    setLabel(str);
}

std::string GText::toStringExtra() const {
    return "text=\"" + _text + "\"";
}

void GText::updateSize() {
    const GDimension size = measure(_text, _font);
    _width = size.width;
    _height = size.height;
}

GDimension GText::measure(const std::string& text, const std::string& font) {
    const QFontMetrics metrics(GFont::toQFont(font));
    // The height comes from the font alone, so an empty text has no width but still a full line's
    // height.
    return GDimension(metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height());
}
