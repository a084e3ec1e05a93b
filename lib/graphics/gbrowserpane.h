#pragma once

#include <QString>
#include <QTextBrowser>
#include <functional>
#include <iosfwd>
#include <string>

#include "graphics/ginteractor.h"
#include "graphics/gtexteditinteractor.h"

class _Internal_QTextBrowser;

// A read-only pane that shows an HTML or plain-text document: a text, a file,
// a stream or a local URL. Clicks on links become "linkclick" events instead
// of being followed while someone listens for them; images embedded as base64
// "data" URLs are shown. No image over 8192 x 8192 pixels is shown.
class GBrowserPane : public tolvanelib::TextEditInteractor {
public:
    explicit GBrowserPane(const std::string& url = "", QWidget* parent = nullptr);
    ~GBrowserPane() override;

    _Internal_QWidget* getInternalWidget() const override;
    std::string getType() const override;

    virtual std::string getContentType() const;
    virtual std::string getPageUrl() const;
    // The document as HTML, whatever it was given as.
    virtual std::string getText() const;
    virtual void readTextFromFile(std::istream& input);
    // A file that cannot be read changes nothing. Only a regular file of up to 64 MiB is read.
    virtual void readTextFromFile(const std::string& filename);
    // Local pages, and the files they name, are read as by readTextFromFile; one that cannot
    // be read shows as an empty page.
    virtual void readTextFromUrl(const std::string& url);
    virtual void removeLinkListener();
    virtual void setContentType(const std::string& contentType);
    virtual void setLinkListener(std::function<void(GEvent)> func);
    virtual void setLinkListener(std::function<void()> func);

private:
    // The library's own, never touched by the GUI thread.
    std::string _pageUrl;
    std::string _contentType;
};

// The Qt side of GBrowserPane: reports a left click on a link to its owner
// instead of following it, and loads the page's files and images itself.
class _Internal_QTextBrowser : public tolvanelib::InteractorWidget<QTextBrowser, GBrowserPane> {
    Q_OBJECT

public:
    _Internal_QTextBrowser(GBrowserPane* browserPane, QWidget* parent = nullptr);
    ~_Internal_QTextBrowser() override;

    QVariant loadResource(int type, const QUrl& url) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QVariant loadFile(int type, const QUrl& url);
    QVariant loadImage(const QUrl& url);
    // The local file a URL names, or "" for a URL of another scheme.
    QString localFileOf(const QUrl& url) const;

    // The link under the last left press, kept until a click on it is reported.
    QString _clickedAnchor;
};
