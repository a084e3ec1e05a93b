/*
 * Shows two pictures in one window so that their differences can be seen, either as the second
 * laid over the first or as a single picture with the differing pixels recoloured. The constructor
 * copies both canvases, builds the controls, sets up the listeners and draws once, so everything
 * later works on the copies. Listeners that change the view end in drawImages, which reads the
 * check box to pick the kind of picture. The recoloured picture is worked out in a task on the GUI
 * thread, and the chosen colour is stored on that thread too.
 */
#include "graphics/gdiffimage.h"

#include <QImage>
#include <QKeyEvent>
#include <algorithm>
#include <memory>

#include "graphics/gbutton.h"
#include "graphics/gcanvas.h"
#include "graphics/gcheckbox.h"
#include "graphics/gcolor.h"
#include "graphics/gcolorchooser.h"
#include "graphics/gcontainer.h"
#include "graphics/gdiffwindows.h"
#include "graphics/gfont.h"
#include "graphics/gimage.h"
#include "graphics/glabel.h"
#include "graphics/gslider.h"
#include "graphics/gspacer.h"
#include "graphics/gthread.h"
#include "graphics/gwindow.h"
#include "util/require.h"

namespace {

using tolvanelib::diffwindows::ESCAPE_CHAR;
using tolvanelib::diffwindows::WINDOW_HEIGHT;
using tolvanelib::diffwindows::WINDOW_WIDTH;
// Slider steps are hundredths of the opacity: a value of 100 gives 1.0 and hides the first picture
// wherever the second is opaque.
const int SLIDER_MAX = 100;
// Used both for the slider and for the second picture's first opacity, so the two agree before the
// slider is moved.
const int SLIDER_START = 50;
const QRgb OPAQUE = 0xff000000;

// A picture of its own: the canvas's pixels as they are now, read under the canvas's lock.
GImage* copyPixels(const GCanvas* canvas) {
    Grid<int> pixels = canvas->getPixelsARGB();
    // The grid is indexed by row and then column, so its column count is the picture's width.
    auto* image = new GImage(pixels.numCols(), pixels.numRows());
    QImage* qimage = image->getQImage();
    for (int y = 0; y < pixels.numRows(); y++) {
        auto* line = reinterpret_cast<QRgb*>(qimage->scanLine(y));
        for (int x = 0; x < pixels.numCols(); x++) {
            // The cast keeps all 32 bits: an opaque pixel is a negative int in the grid but the
            // same ARGB value as a QRgb.
            line[x] = static_cast<QRgb>(pixels[y][x]);
        }
    }
    return image;
}

// The stored pixel at (x, y), 0 outside the image.
QRgb storedPixel(const QImage& image, int x, int y) {
    // The pictures may differ in size, so a position in the larger one can lie outside the other.
    // Only the upper bounds are tested; x and y must not be negative. With widths 100 and 120, x =
    // 110 gives 0 for the first picture, which differs from any opaque pixel of the second.
    if (x >= image.width() || y >= image.height()) {
        return 0;
    }
    return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
}

// An Escape that no control takes (the button passes keys on) reaches the window itself; one
// that a control's listener took has closed the window already.
class ComparisonWindow : public GWindow {
public:
    using GWindow::GWindow;

protected:
    void processKeyPressEventInternal(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape && isVisible()) {
            close();
        }
    }
};

} // namespace

const std::string GDiffImage::HIGHLIGHT_COLOR_DEFAULT = "#e000e0";

void GDiffImage::showDialog(const std::string& name1, GCanvas* image1, const std::string& name2,
                            GCanvas* image2) {
    // The pointer is not kept, and the object must not be deleted while its window is open,
    // because the listeners and the queued drawing task capture this.
    new GDiffImage(name1, image1, name2, image2);
}

// The window copies the pictures, so the canvases loaded here are not kept.
void GDiffImage::showDialog(const std::string& name1, const std::string& file1,
                            const std::string& name2, const std::string& file2) {
    std::unique_ptr<GCanvas> canvas1(new GCanvas(file1));
    std::unique_ptr<GCanvas> canvas2(new GCanvas(file2));
    showDialog(name1, canvas1.get(), name2, canvas2.get());
}

GDiffImage::GDiffImage(const std::string& name1, GCanvas* image1, const std::string& name2,
                       GCanvas* image2)
    : _window(nullptr), _slider(nullptr), _highlightCheckBox(nullptr),
      _highlightColorButton(nullptr), _diffPixelsLabel(nullptr), _imageLabel1(nullptr),
      _imageLabel2(nullptr), _pixelInfoLabel(nullptr), _image1(nullptr), _image2(nullptr),
      _diffsImage(nullptr), _highlightColor(HIGHLIGHT_COLOR_DEFAULT) {
    // Both checks come before copyPixels, which dereferences the canvases.
    require::nonNull(image1, "GDiffImage::constructor", "image1");
    require::nonNull(image2, "GDiffImage::constructor", "image2");
    _image1 = copyPixels(image1);
    _image2 = copyPixels(image2);
    // Counted once, from the canvases themselves; the label keeps this number for the life of the
    // window.
    int diffPixels = image1->countDiffPixels(image2);
    // The slider's listener sets the opacity only when the slider acts, so the starting value is
    // set here. Dividing by 100.0 gives 0.5, where an integer division would give 0.
    _image2->setOpacity(SLIDER_START / 100.0);

    _window = new ComparisonWindow(WINDOW_WIDTH, WINDOW_HEIGHT, true);
    _window->setTitle("Compare Graphical Output");
    // With automatic repainting off, drawn changes appear when repaint is called, as drawImages
    // does last.
    _window->setAutoRepaint(false);
    // A dialog: closing it never ends the program, even as the last window.
    GWindow* window = _window;
    GThread::runOnQtGuiThread(
        [window] { window->getWidget()->setAttribute(Qt::WA_QuitOnClose, false); });

    // The controls must exist before layOutControls places them, before the mouse listener writes
    // to the pixel label and before drawImages reads the check box.
    buildControls(name1, name2, diffPixels);
    layOutControls();

    _window->setMouseListener([this](GEvent event) {
        if (event.getEventType() == MOUSE_MOVED) {
            showPixelInfo(static_cast<int>(event.getX()), static_cast<int>(event.getY()));
        }
    });
    // Large enough for both pictures in each direction: 200 by 100 and 150 by 300 give a canvas of
    // 200 by 300.
    _window->setCanvasSize(std::max(_image1->getWidth(), _image2->getWidth()),
                           std::max(_image1->getHeight(), _image2->getHeight()));
    _window->drawPixel(0, 0, 0xffffff);
    drawImages();
    _window->center();
    _window->show();
}

// The window, its controls and the pictures stay until the program ends.
GDiffImage::~GDiffImage() = default;

void GDiffImage::buildControls(const std::string& name1, const std::string& name2, int diffPixels) {
    // The key goes to the control that has the focus, so the same listener is set on the window
    // and on each control that takes input.
    auto closeOnEscape = [this](GEvent event) {
        if (event.getEventType() == KEY_PRESSED && event.getKeyChar() == ESCAPE_CHAR) {
            _window->close();
        }
    };
    _window->setKeyListener(closeOnEscape);

    _slider = new GSlider(0, SLIDER_MAX, SLIDER_START);
    _slider->setActionListener([this] {
        _image2->setOpacity(_slider->getValue() / 100.0);
        drawImages();
    });
    _slider->setKeyListener(closeOnEscape);

    _highlightCheckBox = new GCheckBox("&Highlight diffs in color: ", false);
    _highlightCheckBox->setActionListener([this] {
        // The opacity plays no part in the highlight picture, so the slider is disabled while that
        // is shown. Its value is kept and applies again when the box is cleared.
        _slider->setEnabled(!_highlightCheckBox->isChecked());
        drawImages();
    });
    _highlightCheckBox->setKeyListener(closeOnEscape);

    _highlightColorButton = new GButton("&X");
    // With text and background in one colour, the letter blends in and the button serves as a
    // colour sample. chooseHighlightColor must change both together.
    _highlightColorButton->setBackground(_highlightColor);
    _highlightColorButton->setForeground(_highlightColor);
    _highlightColorButton->setActionListener([this] { chooseHighlightColor(); });
    _highlightColorButton->setKeyListener(closeOnEscape);

    _diffPixelsLabel = new GLabel("(" + std::to_string(diffPixels) + " pixels differ)");
    GFont::boldFont(_diffPixelsLabel);
    _imageLabel1 = new GLabel(name1);
    _imageLabel2 = new GLabel(name2);
    _pixelInfoLabel = new GLabel("");
}

void GDiffImage::layOutControls() {
    auto* rows = new GContainer(GContainer::LAYOUT_FLOW_VERTICAL);
    auto* pictures = new GContainer(GContainer::LAYOUT_FLOW_HORIZONTAL);
    pictures->add(_imageLabel1);
    pictures->add(_slider);
    pictures->add(_imageLabel2);
    auto* highlight = new GContainer(GContainer::LAYOUT_FLOW_HORIZONTAL);
    highlight->add(_diffPixelsLabel);
    highlight->add(new GSpacer(20, 1));
    highlight->add(_highlightCheckBox);
    highlight->add(_highlightColorButton);
    auto* pixelInfo = new GContainer(GContainer::LAYOUT_FLOW_HORIZONTAL);
    pixelInfo->add(_pixelInfoLabel);
    rows->add(pictures);
    rows->add(highlight);
    rows->add(pixelInfo);
    _window->addToRegion(rows, GWindow::REGION_SOUTH);
}

void GDiffImage::drawImages() {
    _window->clearCanvas();
    if (_highlightCheckBox->isChecked()) {
        // Queued from another thread, the task shows its picture itself.
        GThread::runOnQtGuiThreadAsync([this] {
            drawHighlights();
            _window->repaint();
        });
    } else {
        // The order matters: the second picture is translucent and has to lie on top for the first
        // to show through.
        _window->draw(_image1);
        _window->draw(_image2);
    }
    _window->repaint();
}

void GDiffImage::drawHighlights() {
    const QImage& image1 = *_image1->getQImage();
    const QImage& image2 = *_image2->getQImage();
    int width = std::max(image1.width(), image2.width());
    int height = std::max(image1.height(), image2.height());
    // Made once and reused. The copies never change size, so each run overwrites every pixel and
    // nothing is left from an earlier colour.
    if (!_diffsImage) {
        _diffsImage = new GImage(width, height);
    }
    QImage* diffs = _diffsImage->getQImage();
    // The alpha bits are forced on, so #e000e0 becomes 0xffe000e0 and covers fully.
    QRgb highlight = static_cast<QRgb>(GColor::convertColorToRGB(_highlightColor)) | OPAQUE;
    for (int y = 0; y < std::min(height, diffs->height()); y++) {
        auto* line = reinterpret_cast<QRgb*>(diffs->scanLine(y));
        for (int x = 0; x < std::min(width, diffs->width()); x++) {
            QRgb pixel1 = storedPixel(image1, x, y);
            // The whole ARGB value is compared, so pixels that differ in alpha alone count as
            // different. Equal pixels keep their own colour.
            line[x] = pixel1 == storedPixel(image2, x, y) ? pixel1 : highlight;
        }
    }
    _window->draw(_diffsImage);
}

void GDiffImage::chooseHighlightColor() {
    std::string color =
        GColorChooser::showDialog(_window, "Choose a highlight color", _highlightColor);
    // An empty answer leaves the current colour and the picture as they are.
    if (color.empty()) {
        return;
    }
    // The highlight task reads the colour on the GUI thread.
    GThread::runOnQtGuiThread([this, &color] { _highlightColor = color; });
    _highlightColorButton->setBackground(color);
    _highlightColorButton->setForeground(color);
    // The new colour is stored by now, so a highlight task queued here uses it.
    drawImages();
}

void GDiffImage::showPixelInfo(int x, int y) {
    _pixelInfoLabel->setText("(x=" + std::to_string(x) + ", y=" + std::to_string(y) +
                             ") expected: " + getPixelString(_image1, x, y) +
                             " actual: " + getPixelString(_image2, x, y));
}

std::string GDiffImage::getPixelString(GImage* image, int x, int y) const {
    // Each picture is tested by its own size, so one side may read "(none)" while the other shows
    // a colour. In a picture 150 wide the last valid x is 149.
    if (x < 0 || y < 0 || x >= image->getWidth() || y >= image->getHeight()) {
        return "(none)";
    }
    return GColor::convertRGBToColor(image->getPixel(x, y));
}
