#pragma once

#include <string>

#include "graphics/gobject.h"

// A string drawn in a font with its baseline starting at (x, y). Its size is
// the text's advance width and the font's height, measured on every change.
class GText : public GObject {
public:
    static const std::string DEFAULT_FONT;

    GText(const std::string& str, double x, double y);
    ~GText() override;

    void draw(QPainter* painter) override;
    GRectangle getBounds() const override;
    std::string getType() const override;
    void setFont(const QFont& font) override;
    void setFont(const std::string& font) override;

    virtual std::string getFont() const;
    virtual double getFontAscent() const;
    virtual double getFontDescent() const;
    virtual std::string getLabel() const;
    virtual std::string getText() const;
    virtual void setLabel(const std::string& str);
    virtual void setText(const std::string& str);

protected:
    std::string toStringExtra() const override;

private:
    void updateSize();
    static GDimension measure(const std::string& text, const std::string& font);

    std::string _text;
};
