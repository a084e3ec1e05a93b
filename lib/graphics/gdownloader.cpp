#include "graphics/gdownloader.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QUrl>
#include <QVariant>
#include <chrono>
#include <iostream>
#include <thread>

#include "graphics/gthread.h"
#include "io/filelib.h"
#include "system/error.h"

namespace {

const int POLL_MS = 10;
const char* const NO_STATUS_MESSAGE = "Unable to connect to URL";

} // namespace

const int GDownloader::TIME_LIMIT_MS = 30000;

GDownloader::GDownloader() = default;

GDownloader::~GDownloader() {
    // The access manager lives on the GUI thread; deleteLater is safe from any thread.
    if (_manager) {
        _manager->deleteLater();
    }
}

std::string GDownloader::downloadAsString(const std::string& url) {
    download("downloadAsString", url);
    saveDownloadedData("downloadAsString");
    return _downloadedData;
}

void GDownloader::downloadToFile(const std::string& url, const std::string& filename) {
    download("downloadToFile", url);
    saveDownloadedData("downloadToFile", filename);
}

int GDownloader::getHttpStatusCode() const {
    return _httpStatusCode >= 100 && _httpStatusCode <= 599 ? _httpStatusCode : 0;
}

bool GDownloader::hasError() const {
    // A transfer broken off after a 2xx status line failed all the same.
    return _networkError != QNetworkReply::NoError || !isSuccessStatus();
}

std::string GDownloader::getErrorMessage() const {
    return _lastErrorMessage;
}

std::string GDownloader::getHeader(const std::string& name) const {
    return _headers.get(name);
}

void GDownloader::setHeader(const std::string& name, const std::string& value) {
    checkHeader("setHeader", name, value);
    _headers.put(name, value);
}

std::string GDownloader::getUserAgent() const {
    return getHeader("User-Agent");
}

void GDownloader::setUserAgent(const std::string& userAgent) {
    checkHeader("setUserAgent", "User-Agent", userAgent);
    _headers.put("User-Agent", userAgent);
}

void GDownloader::checkHeader(const std::string& member, const std::string& name,
                              const std::string& value) {
    // Sent raw, a line break would end the header and start another one, or a new request.
    const std::string breaks("\r\n\0", 3);
    if (name.find_first_of(breaks) != std::string::npos ||
        value.find_first_of(breaks) != std::string::npos) {
        error("GDownloader::" + member + ": header \"" + name +
              "\" must not contain a carriage return, a line feed or a zero byte");
    }
}

void GDownloader::download(const std::string& member, const std::string& url) {
    // The wait would keep the event loop from ever finishing the transfer.
    if (GThread::iAmRunningOnTheQtGuiThread()) {
        error("GDownloader::" + member +
              ": cannot download on the GUI thread, which carries out the transfer");
    }
    _url = url;
    _httpStatusCode = 0;
    _lastErrorMessage.clear();
    _downloadedData.clear();
    _networkError = QNetworkReply::NoError;
    _timedOut = false;
    _downloadComplete = false;
    _lastActivityMs = nowMs();
    downloadInternal();
}

void GDownloader::downloadInternal() {
    GThread::runOnQtGuiThreadAsync(
        [this, url = _url, headers = _headers] { sendRequest(url, headers); });
    waitForDownload();
}

void GDownloader::sendRequest(const std::string& url,
                              const Map<std::string, std::string>& headers) {
    if (!_manager) {
        _manager = new QNetworkAccessManager();
    }
    QNetworkRequest request(QUrl(QString::fromStdString(url), QUrl::TolerantMode));
    request.setSslConfiguration(QSslConfiguration::defaultConfiguration());
    for (const std::string& name : headers) {
        request.setRawHeader(QByteArray::fromStdString(name),
                             QByteArray::fromStdString(headers.get(name)));
    }
    _lastActivityMs = nowMs();
    _reply = _manager->get(request);
    // Direct connections: the slots run on the GUI thread, where the reply lives.
    connect(_reply, &QNetworkReply::errorOccurred, this, &GDownloader::fileDownloadError,
            Qt::DirectConnection);
    connect(_reply, &QNetworkReply::sslErrors, this, &GDownloader::sslErrors, Qt::DirectConnection);
    auto markActivity = [this] { _lastActivityMs = nowMs(); };
    connect(_reply, &QNetworkReply::metaDataChanged, this, markActivity, Qt::DirectConnection);
    connect(_reply, &QNetworkReply::downloadProgress, this, markActivity, Qt::DirectConnection);
    connect(
        _reply, &QNetworkReply::finished, this, [this] { _downloadComplete = true; },
        Qt::DirectConnection);
}

void GDownloader::waitForDownload() {
    while (!_downloadComplete) {
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
        if (nowMs() - _lastActivityMs > TIME_LIMIT_MS) {
            giveUpIfSilent();
        }
    }
    bool hasStatus = false;
    int status = 0;
    std::string reason;
    GThread::runOnQtGuiThread([this, &hasStatus, &status, &reason] {
        if (!_reply) {
            return;
        }
        QVariant statusAttribute = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        hasStatus = statusAttribute.isValid();
        status = statusAttribute.toInt();
        reason = _reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute)
                     .toByteArray()
                     .toStdString();
    });
    _httpStatusCode = hasStatus ? status : -1;
    _lastErrorMessage = hasStatus ? reason : NO_STATUS_MESSAGE;
}

void GDownloader::giveUpIfSilent() {
    GThread::runOnQtGuiThread([this] {
        if (_reply && !_reply->isFinished()) {
            _timedOut = true;
            _reply->abort();
        }
        _downloadComplete = true;
    });
}

void GDownloader::saveDownloadedData(const std::string& member, const std::string& filename) {
    bool hadReply = false;
    QByteArray body;
    GThread::runOnQtGuiThread([this, &hadReply, &body] {
        if (!_reply) {
            return;
        }
        hadReply = true;
        if (_networkError == QNetworkReply::NoError && isSuccessStatus()) {
            body = _reply->readAll();
        }
        _reply->deleteLater();
        _reply = nullptr;
    });
    if (!hadReply) {
        return;
    }
    if (_timedOut) {
        _lastErrorMessage = "the download gave up: nothing arrived from the server for " +
                            std::to_string(TIME_LIMIT_MS / 1000) + " seconds";
    } else if (_networkError != QNetworkReply::NoError) {
        _lastErrorMessage = qtNetworkErrorToString(_networkError);
    } else if (!isSuccessStatus()) {
        return;
    } else if (filename.empty()) {
        _downloadedData = body.toStdString();
    } else if (!writeEntireFileAtomically(filename, body.toStdString())) {
        error("GDownloader::" + member + ": cannot open file " + filename + " for writing");
    }
}

void GDownloader::fileDownloadError(QNetworkReply::NetworkError code) {
    _networkError = code;
}

void GDownloader::sslErrors(QList<QSslError> /*errors*/) {
    // The errors are not ignored, so the transfer ends with a handshake failure.
    std::cout << "  DEBUG: sslErrors" << std::endl;
}

bool GDownloader::isSuccessStatus() const {
    return _httpStatusCode >= 200 && _httpStatusCode <= 299;
}

long long GDownloader::nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string GDownloader::qtNetworkErrorToString(QNetworkReply::NetworkError code) {
    switch (code) {
    case QNetworkReply::ConnectionRefusedError:
        return "the remote server refused the connection (the server is not accepting requests)";
    case QNetworkReply::RemoteHostClosedError:
        return "the remote server closed the connection prematurely, before the entire reply "
               "was received and processed";
    case QNetworkReply::HostNotFoundError:
        return "the remote host name was not found (invalid hostname)";
    case QNetworkReply::TimeoutError:
        return "the connection to the remote server timed out";
    case QNetworkReply::OperationCanceledError:
        return "the operation was canceled via calls to abort() or close() before it was "
               "finished.";
    case QNetworkReply::SslHandshakeFailedError:
        return "the SSL/TLS handshake failed and the encrypted channel could not be "
               "established. The sslErrors() signal should have been emitted.";
    case QNetworkReply::TemporaryNetworkFailureError:
        return "the connection was broken due to disconnection from the network, however the "
               "system has initiated roaming to another access point. The request should be "
               "resubmitted and will be processed as soon as the connection is re-established.";
    case QNetworkReply::NetworkSessionFailedError:
        return "the connection was broken due to disconnection from the network or failure to "
               "start the network.";
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return "the background request is not currently allowed due to platform policy.";
    case QNetworkReply::TooManyRedirectsError:
        return "while following redirects, the maximum limit was reached. The limit is by "
               "default set to 50 or as set by QNetworkRequest::setMaxRedirectsAllowed(). (This "
               "value was introduced in 5.6.)";
    case QNetworkReply::InsecureRedirectError:
        return "while following redirects, the network access API detected a redirect from a "
               "encrypted protocol (https) to an unencrypted one (http). (This value was "
               "introduced in 5.6.)";
    case QNetworkReply::UnknownNetworkError:
        return "an unknown network-related error was detected";
    case QNetworkReply::ProxyConnectionRefusedError:
        return "the connection to the proxy server was refused (the proxy server is not "
               "accepting requests)";
    case QNetworkReply::ProxyConnectionClosedError:
        return "the proxy server closed the connection prematurely, before the entire reply "
               "was received and processed";
    case QNetworkReply::ProxyNotFoundError:
        return "the proxy host name was not found (invalid proxy hostname)";
    case QNetworkReply::ProxyTimeoutError:
        return "the connection to the proxy timed out or the proxy did not reply in time to the "
               "request sent";
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return "the proxy requires authentication in order to honour the request but did not "
               "accept any credentials offered (if any)";
    case QNetworkReply::UnknownProxyError:
        return "an unknown proxy-related error was detected";
    case QNetworkReply::ContentAccessDenied:
        return "access denied";
    case QNetworkReply::ContentOperationNotPermittedError:
        return "the operation requested on the remote content is not permitted";
    case QNetworkReply::ContentNotFoundError:
        return "the remote content was not found at the server";
    case QNetworkReply::AuthenticationRequiredError:
        return "the remote server requires authentication to serve the content but the "
               "credentials provided were not accepted (if any)";
    case QNetworkReply::ContentReSendError:
        return "the request needed to be sent again, but this failed for example because the "
               "upload data could not be read a second time.";
    case QNetworkReply::ContentConflictError:
        return "the request could not be completed due to a conflict with the current state of "
               "the resource.";
    case QNetworkReply::ContentGoneError:
        return "the requested resource is no longer available at the server.";
    case QNetworkReply::UnknownContentError:
        return "an unknown error related to the remote content was detected";
    case QNetworkReply::ProtocolUnknownError:
        return "the Network Access API cannot honor the request because the protocol is not "
               "known";
    case QNetworkReply::ProtocolInvalidOperationError:
        return "the requested operation is invalid for this protocol";
    case QNetworkReply::ProtocolFailure:
        return "a breakdown in protocol was detected (parsing error, invalid or unexpected "
               "responses, etc.)";
    case QNetworkReply::InternalServerError:
        return "the server encountered an unexpected condition which prevented it from "
               "fulfilling the request.";
    case QNetworkReply::OperationNotImplementedError:
        return "the server does not support the functionality required to fulfill the request.";
    case QNetworkReply::ServiceUnavailableError:
        return "the server is unable to handle the request at this time.";
    case QNetworkReply::UnknownServerError:
        return "unknown server error";
    default:
        return "";
    }
}
