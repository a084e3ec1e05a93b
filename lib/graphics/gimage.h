#pragma once

#include <istream>
#include <memory>
#include <string>

#include "graphics/gobject.h"

class QImage;

// A bitmap drawn in its box: loaded from a file or a stream, made blank of a
// size, or wrapped around a Qt image that stays the caller's. A box of another
// size than the pixels draws the image scaled.
class GImage : public GObject {
public:
    GImage(const std::string& filename, double x, double y);
    GImage(std::istream& source, double x, double y);
    GImage(double width, double height);
    explicit GImage(QImage* qimage);
    ~GImage() override;

    void draw(QPainter* painter) override;
    std::string getType() const override;

    virtual std::string getFileName() const;
    virtual int getPixel(int x, int y) const;
    virtual void setPixel(int x, int y, int argb);

    QImage* getQImage() const;

protected:
    std::string toStringExtra() const override;

private:
    bool load(const std::string& filename);
    bool loadFromStream(std::istream& source);
    bool adopt(std::unique_ptr<QImage> image);

    std::string _filename;
    // Set when this object made its image; a wrapped image is left alone.
    std::unique_ptr<QImage> _ownedImage;
    QImage* _qimage;
};
