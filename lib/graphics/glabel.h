#pragma once

#include <QLabel>
#include <atomic>
#include <string>

#include "graphics/ginteractor.h"

class GText;
class _Internal_QLabel;

// A line of text or a picture. A label placed by coordinates also gets a
// graphical text that follows it, which a window draws on its canvas in
// place of the widget when the label goes into the center region.
class GLabel : public GInteractor {
public:
    GLabel(const std::string& text = "", const std::string& iconFileName = "",
           QWidget* parent = nullptr);
    GLabel(const std::string& text, const QIcon& icon, QWidget* parent = nullptr);
    GLabel(const std::string& text, const QPixmap& icon, QWidget* parent = nullptr);
    ~GLabel() override;

    std::string getType() const override;
    _Internal_QWidget* getInternalWidget() const override;
    QWidget* getWidget() const override;
    void setBounds(double x, double y, double width, double height) override;
    void setBounds(const GRectangle& size) override;
    void setColor(int rgb) override;
    void setColor(const std::string& color) override;
    void setFont(const QFont& font) override;
    void setFont(const std::string& font) override;
    void setForeground(int rgb) override;
    void setForeground(const std::string& color) override;
    void setHeight(double height) override;
    void setIcon(const QIcon& icon) override;
    void setIcon(const QPixmap& icon) override;
    void setIcon(const std::string& filename, bool retainIconSize) override;
    void setLocation(double x, double y) override;
    void setSize(double width, double height) override;
    void setSize(const GDimension& size) override;
    void setVisible(bool visible) override;
    void setWidth(double width) override;
    void setX(double x) override;
    void setY(double y) override;

    virtual std::string getLabel() const;
    virtual std::string getText() const;
    virtual GInteractor::TextPosition getTextPosition() const;
    virtual bool isWordWrap() const;
    virtual void setLabel(const std::string& text);
    virtual void setText(const std::string& text);
    virtual void setTextPosition(GInteractor::TextPosition position);
    virtual void setWordWrap(bool wrap);

    // Makes the graphical text on first need; it copies the label's text,
    // color and font.
    void ensureGText();
    GText* getGText() const;
    bool hasGText() const;

private:
    void init(const std::string& text);
    void warnIfTextAndIcon() const;

    std::atomic<_Internal_QLabel*> _iqlabel;
    GText* _gtext;

    friend class _Internal_QLabel;
};

class _Internal_QLabel : public tolvanelib::InteractorWidget<QLabel, GLabel> {
    Q_OBJECT

public:
    _Internal_QLabel(GLabel* label, QWidget* parent = nullptr);
    ~_Internal_QLabel() override;

    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

signals:
    void clicked();
    void doubleClicked();
};
