#include "graphics/gbrowserpane.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QTextDocument>
#include <QUrl>
#include <cmath>

#include "graphics/gthread.h"
#include "graphics/pageimage.h"
#include "io/filelib.h"
#include "io/httpserver.h"
#include "util/require.h"

using tolvanelib::readOnQtGuiThread;

namespace {

// Pages and the files they name are read whole, from regular files only and up to a size Qt
// can still lay out: a pipe would block the GUI thread and a device would never end.
const size_t MAX_PAGE_FILE_SIZE = size_t{64} * 1024 * 1024;

bool readPageFile(const std::string& filename, std::string& text) {
    return tolvanelib::readEntireFileUpTo(filename, text, MAX_PAGE_FILE_SIZE);
}

// Empty, but not null, for a file that cannot be read: Qt tries its own loading, which
// opens any file, only when the answer is null.
QByteArray pageFileResource(const QString& filename) {
    std::string text;
    readPageFile(filename.toStdString(), text);
    return QByteArray(text.data(), static_cast<int>(text.size()));
}

// Qt's own picture for an image that does not load. Being an image, the document keeps it and
// never asks for the failed image again, so its bytes are decoded once and not on every paint.
QImage failedImage() {
    static const QImage picture = [] {
        QImage image(":/qt-project.org/styles/commonstyle/images/file-16.png");
        if (image.isNull()) {
            image = QImage(1, 1, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
        }
        return image;
    }();
    return picture;
}

} // namespace

GBrowserPane::GBrowserPane(const std::string& url, QWidget* parent) {
    GThread::runOnQtGuiThread([this, parent] {
        setTextEdit(new _Internal_QTextBrowser(this, getInternalParent(parent)));
    });
    if (!url.empty()) {
        readTextFromUrl(url);
    }
    setVisible(false);
}

GBrowserPane::~GBrowserPane() {
    detachTextEdit();
}

_Internal_QWidget* GBrowserPane::getInternalWidget() const {
    return static_cast<_Internal_QTextBrowser*>(textEdit());
}

std::string GBrowserPane::getType() const {
    return "GBrowserPane";
}

std::string GBrowserPane::getContentType() const {
    return _contentType;
}

std::string GBrowserPane::getPageUrl() const {
    return _pageUrl;
}

std::string GBrowserPane::getText() const {
    return readOnQtGuiThread([this] { return textEdit()->toHtml().toStdString(); });
}

void GBrowserPane::readTextFromFile(std::istream& input) {
    setText(readEntireStream(input));
}

void GBrowserPane::readTextFromFile(const std::string& filename) {
    std::string text;
    if (!readPageFile(filename, text)) {
        return;
    }
    _pageUrl = filename;
    _contentType = HttpServer::getContentType(getExtension(filename));
    setText(text);
}

void GBrowserPane::readTextFromUrl(const std::string& url) {
    _pageUrl = url;
    const QUrl source(QString::fromStdString(url), QUrl::TolerantMode);
    GThread::runOnQtGuiThread(
        [this, source] { static_cast<QTextBrowser*>(textEdit())->setSource(source); });
}

void GBrowserPane::removeLinkListener() {
    removeEventListener("linkclick");
}

void GBrowserPane::setContentType(const std::string& contentType) {
    _contentType = contentType;
}

void GBrowserPane::setLinkListener(std::function<void(GEvent)> func) {
    setEventListener("linkclick", std::move(func));
}

void GBrowserPane::setLinkListener(std::function<void()> func) {
    setEventListener("linkclick", std::move(func));
}

_Internal_QTextBrowser::_Internal_QTextBrowser(GBrowserPane* browserPane, QWidget* parent)
    : InteractorWidget(browserPane, "_Internal_QTextBrowser", parent) {
    setFocusPolicy(Qt::StrongFocus);
}

// Qt may delete the widget with its window; the owner must not keep using it.
_Internal_QTextBrowser::~_Internal_QTextBrowser() {
    if (GBrowserPane* pane = owner()) {
        pane->setTextEdit(nullptr);
    }
}

QVariant _Internal_QTextBrowser::loadResource(int type, const QUrl& url) {
    return type == QTextDocument::ImageResource ? loadImage(url) : loadFile(type, url);
}

// Local files are read here, never by Qt, which would open a pipe or a device as a file.
QVariant _Internal_QTextBrowser::loadFile(int type, const QUrl& url) {
    const QString filename = localFileOf(url);
    if (filename.isEmpty()) {
        return QTextBrowser::loadResource(type, url);
    }
    return pageFileResource(filename);
}

// Every image of a page is decoded here, under the pixel cap; the document keeps the answer.
QVariant _Internal_QTextBrowser::loadImage(const QUrl& url) {
    QByteArray bytes;
    if (url.scheme() == "data") {
        tolvanelib::decodeDataUrl(url, bytes);
    } else {
        bytes = loadFile(QTextDocument::ImageResource, url).toByteArray();
    }
    const QImage image = tolvanelib::readImageUpTo(bytes, tolvanelib::MAX_PAGE_IMAGE_PIXELS);
    return image.isNull() ? failedImage() : image;
}

// The text browser's own search: a relative name in the first search path that has it, else
// in the working folder.
QString _Internal_QTextBrowser::localFileOf(const QUrl& url) const {
    if (!url.scheme().isEmpty() && !url.isLocalFile()) {
        return QString();
    }
    const QString name = url.isLocalFile() ? url.toLocalFile() : url.path(QUrl::FullyDecoded);
    if (name.isEmpty() || QFileInfo(name).isAbsolute()) {
        return name;
    }
    for (const QString& folder : searchPaths()) {
        const QString candidate = QDir(folder).filePath(name);
        if (QFileInfo(candidate).isReadable()) {
            return candidate;
        }
    }
    return name;
}

void _Internal_QTextBrowser::mousePressEvent(QMouseEvent* event) {
    require::nonNull(event, caller("mousePressEvent"), "event");
    QTextBrowser::mousePressEvent(event);
    if (!accepts("linkclick") || event->button() != Qt::LeftButton) {
        return;
    }
    QString anchor = anchorAt(event->pos());
    if (!anchor.isEmpty()) {
        _clickedAnchor = anchor;
    }
}

// A left press and release on the same link is reported, and then not followed.
void _Internal_QTextBrowser::mouseReleaseEvent(QMouseEvent* event) {
    require::nonNull(event, caller("mouseReleaseEvent"), "event");
    if (!accepts("linkclick") || event->button() != Qt::LeftButton) {
        QTextBrowser::mouseReleaseEvent(event);
        return;
    }
    QString anchor = anchorAt(event->pos());
    if (anchor.isEmpty() || anchor != _clickedAnchor) {
        QTextBrowser::mouseReleaseEvent(event);
        return;
    }
    _clickedAnchor.clear();
    GEvent linkEvent = ownerEvent(HYPERLINK_EVENT, HYPERLINK_CLICKED, "linkclick");
    linkEvent.setButton(static_cast<int>(event->button()));
    linkEvent.setX(std::round(event->localPos().x()));
    linkEvent.setY(std::round(event->localPos().y()));
    linkEvent.setModifiers(event->modifiers());
    linkEvent.setRequestURL(anchor.toStdString());
    linkEvent.setInternalEvent(event);
    owner()->fireEvent(linkEvent);
}
