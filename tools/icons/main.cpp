// Draws the library's compiled-in menu icons and logo into lib/resources/.
// Run it when the pictures change, then commit the PNG files:
//   QT_QPA_PLATFORM=offscreen build/tools/icons/make_icons lib/resources
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

namespace {

struct Icon {
    // The stem of the PNG file: "copy" is written as copy.png.
    const char* name;
    const char* label;
    // Written as 0xRRGGBB with no alpha byte. QColor's QRgb constructor ignores alpha, so the
    // badge still paints fully opaque.
    QRgb color;
    int size;
};

const Icon ICONS[] = {
    {"about", "i", 0x2E7D32, 32},          {"background_color", "Bg", 0x6A1B9A, 32},
    {"clear_console", "Cl", 0xC62828, 32}, {"compare_output", "=?", 0x00838F, 32},
    {"copy", "Cp", 0x1565C0, 32},          {"cut", "X", 0xAD1457, 32},
    {"font", "F", 0x4E342E, 32},           {"load_input_script", "In", 0xEF6C00, 32},
    {"paste", "P", 0x283593, 32},          {"print", "Pr", 0x37474F, 32},
    {"quit", "Q", 0xB71C1C, 32},           {"save", "S", 0x2E7D32, 32},
    {"save_as", "S+", 0x558B2F, 32},       {"select_all", "A", 0x0277BD, 32},
    {"text_color", "T", 0xF9A825, 32},     {"tolvane", "Tv", 0x1A237E, 64},
};

QImage drawIcon(const Icon& icon) {
    QImage image(icon.size, icon.size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(icon.color));
    // Margin, corner radius and letter height all scale with the icon, so both sizes in the table
    // look alike. At 32 pixels the margin is 2, the radius 6.4 and the box 28 wide; at 64 each of
    // these doubles.
    double margin = icon.size / 16.0;
    double radius = icon.size / 5.0;
    QRectF box(margin, margin, icon.size - 2 * margin, icon.size - 2 * margin);
    painter.drawRoundedRect(box, radius, radius);
    QFont font("DejaVu Sans");
    font.setBold(true);
    // Multiply before dividing, because this is integer arithmetic: 32 * 7 / 16 gives 14, while 7
    // / 16 on its own would be 0.
    font.setPixelSize(icon.size * 7 / 16);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, icon.label);
    return image;
}

} // namespace

int main(int argc, char** argv) {
    // Qt needs the application object before any font is used or text painted, so it comes ahead
    // of the argument check and the drawing.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons <output folder>\n");
        return 2;
    }
    QString folder = argv[1];
    for (const Icon& icon : ICONS) {
        QString path = folder + "/" + icon.name + ".png";
        // The output folder is not created here, so a missing one ends up in this branch. The
        // first failure stops the run, and icons saved before it stay on disk.
        if (!drawIcon(icon).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
