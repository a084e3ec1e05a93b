/*
 * Paints one tile as four coloured triangles that meet in the middle, one per edge label. Every
 * edge is drawn by the same code in a local frame, which is moved and turned to each side in
 * stored label order. An upper-case label becomes a filled half disc and any other a white,
 * outlined one, so matching edges show the same colour in opposite styles. The outer frame goes on
 * last, over the triangles.
 */
#include "tileimage.h"

#include "puzzleset.h"

#include <QPainter>
#include <QPainterPath>

namespace puzzlegen {

namespace {

const QColor BACKGROUND(0xf7, 0xf3, 0xea);
const QColor FRAME(0x4a, 0x45, 0x40);
const QColor UNKNOWN_LETTER(0x80, 0x80, 0x80);
const qreal HALF = TILE_SIZE / 2.0;
const qreal BADGE_RADIUS = 44;
const qreal SOCKET_PEN = 7;
const int TINT_PERCENT = 22;

// One colour per letter of TILE_LETTERS, told apart also by colour-blind players.
const QColor LETTER_COLOURS[] = {
    QColor(0xd5, 0x5e, 0x00), QColor(0x00, 0x72, 0xb2), QColor(0x00, 0x9e, 0x73),
    QColor(0xcc, 0x79, 0xa7), QColor(0xe6, 0x9f, 0x00), QColor(0x56, 0xb4, 0xe9),
    QColor(0x6a, 0x3d, 0x9a), QColor(0x8c, 0x56, 0x4b),
};

// Both cases of a letter share a colour: 'c' becomes 'C', index 1 in TILE_LETTERS. For an unknown
// character find returns npos, which is beyond the table and so yields grey. The colour table must
// keep the order of TILE_LETTERS.
QColor colourOf(char letter) {
    char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
    size_t index = TILE_LETTERS.find(upper);
    return index < std::size(LETTER_COLOURS) ? LETTER_COLOURS[index] : UNKNOWN_LETTER;
}

QColor tint(const QColor& colour) {
    // Keeps TINT_PERCENT of the distance from white: 0 becomes 255 - 56 = 199, and 255 stays 255.
    auto mix = [](int value) { return 255 - (255 - value) * TINT_PERCENT / 100; };
    return QColor(mix(colour.red()), mix(colour.green()), mix(colour.blue()));
}

bool isUpperCase(const std::string& label) {
    return !label.empty() && label[0] >= 'A' && label[0] <= 'Z';
}

// Draws one edge in a frame where the edge runs along y = 0 and the tile lies below it.
void drawEdge(QPainter& painter, const std::string& label, const QFont& font) {
    QColor colour = label.empty() ? UNKNOWN_LETTER : colourOf(label[0]);
    // The tip lies HALF below the edge, which is the tile's centre, so the four triangles cover
    // the tile without a gap.
    QPolygonF triangle({QPointF(-HALF, 0), QPointF(HALF, 0), QPointF(0, HALF)});
    painter.setPen(QPen(BACKGROUND, 2));
    painter.setBrush(tint(colour));
    painter.drawPolygon(triangle);

    // The full circle is centred on the edge, but only its inner half is drawn; letterBox is the
    // rectangle around that half.
    QRectF badge(-BADGE_RADIUS, -BADGE_RADIUS, 2 * BADGE_RADIUS, 2 * BADGE_RADIUS);
    QRectF letterBox(-BADGE_RADIUS, 0, 2 * BADGE_RADIUS, BADGE_RADIUS);
    if (isUpperCase(label)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // Starting at 180 and sweeping 180 more passes through six o'clock, the half inside the
        // tile.
        painter.drawChord(badge, 180 * 16, 180 * 16);
        painter.setPen(Qt::white);
    } else {
        // A pen straddles its outline, so the circle shrinks by half the pen width: 40.5 plus 3.5
        // gives the same outer radius of 44 as the filled badge.
        qreal inset = SOCKET_PEN / 2;
        painter.setPen(QPen(colour, SOCKET_PEN));
        painter.setBrush(Qt::white);
        painter.drawChord(badge.adjusted(inset, inset, -inset, -inset), 180 * 16, 180 * 16);
        painter.setPen(colour);
    }
    painter.setFont(font);
    painter.drawText(letterBox.translated(0, -2), Qt::AlignCenter, QString::fromStdString(label));
}

} // namespace

QImage drawTileImage(const Labels& labels, const QFont& font) {
    QImage image(TILE_SIZE, TILE_SIZE, QImage::Format_ARGB32);
    image.fill(BACKGROUND);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setClipRect(QRectF(0, 0, TILE_SIZE, TILE_SIZE));

    // Must follow the order of Side: top, right, bottom, left.
    const QPointF edgeMiddles[] = {QPointF(HALF, 0), QPointF(TILE_SIZE, HALF),
                                   QPointF(HALF, TILE_SIZE), QPointF(0, HALF)};
    for (int side = 0; side < 4; ++side) {
        // Without the save and restore, each side's shift and rotation would add to those of the
        // sides before it.
        painter.save();
        painter.translate(edgeMiddles[side]);
        // With y pointing down, a positive angle turns clockwise. For the right edge, 90 degrees
        // makes the local downward axis point left, into the tile. Letters turn with their edge,
        // so the bottom one is upside down.
        painter.rotate(90.0 * side);
        drawEdge(painter, labels[side], font);
        painter.restore();
    }

    painter.setPen(QPen(FRAME, 2));
    painter.setBrush(Qt::NoBrush);
    // Inset by 1 so that the 2-pixel pen covers exactly the outermost two pixels and none of it
    // falls outside the image.
    painter.drawRect(QRectF(1, 1, TILE_SIZE - 2, TILE_SIZE - 2));
    return image;
}

} // namespace puzzlegen
