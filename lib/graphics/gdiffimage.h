#pragma once

#include <string>

class GButton;
class GCanvas;
class GCheckBox;
class GImage;
class GLabel;
class GSlider;
class GWindow;

// A window that compares an expected picture with an actual one: the second
// laid over the first with the slider's opacity, or a picture in which every
// differing pixel shows in a highlight colour. Each window lives until the
// program ends.
class GDiffImage {
public:
    static const std::string HIGHLIGHT_COLOR_DEFAULT;

    // Opens a new comparison window and returns once it is shown.
    static void showDialog(const std::string& name1, GCanvas* image1, const std::string& name2,
                           GCanvas* image2);
    // The same for two image files; a file that does not load raises the canvas's error.
    static void showDialog(const std::string& name1, const std::string& file1,
                           const std::string& name2, const std::string& file2);

    // The pictures are copied now: later changes to the canvases are not shown.
    GDiffImage(const std::string& name1, GCanvas* image1, const std::string& name2,
               GCanvas* image2);
    virtual ~GDiffImage();

    void drawImages();
    void chooseHighlightColor();
    // The colour at (x, y) as a colour string, "(none)" outside the image.
    std::string getPixelString(GImage* image, int x, int y) const;

private:
    void buildControls(const std::string& name1, const std::string& name2, int diffPixels);
    void layOutControls();
    // Runs on the GUI thread, which alone touches the images' pixels after construction.
    void drawHighlights();
    void showPixelInfo(int x, int y);

    GWindow* _window;
    GSlider* _slider;
    GCheckBox* _highlightCheckBox;
    GButton* _highlightColorButton;
    GLabel* _diffPixelsLabel;
    GLabel* _imageLabel1;
    GLabel* _imageLabel2;
    GLabel* _pixelInfoLabel;
    GImage* _image1;
    GImage* _image2;
    GImage* _diffsImage;
    std::string _highlightColor;
};
