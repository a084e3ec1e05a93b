#include "graphics/gbrowserpane.h"

#include <QByteArray>
#include <QImage>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>
#include <cmath>

#include "graphics/gthread.h"
#include "io/filelib.h"
#include "io/httpserver.h"
#include "util/require.h"

using tolvanelib::readOnQtGuiThread;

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
    if (!readEntireFile(filename, text)) {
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
    if (type == QTextDocument::ImageResource && url.scheme() == "data") {
        static const QRegularExpression BASE64_IMAGE("^image/[^;]+;base64,(.+)={0,2}$");
        QRegularExpressionMatch match = BASE64_IMAGE.match(url.path(QUrl::FullyDecoded));
        QImage image;
        if (match.hasMatch() &&
            image.loadFromData(QByteArray::fromBase64(match.captured(1).toLatin1()))) {
            return image;
        }
    }
    return QTextBrowser::loadResource(type, url);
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
