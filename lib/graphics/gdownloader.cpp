/*
 * Fetches a URL over the network into a string or a file while the calling thread waits. The
 * transfer itself runs on the Qt GUI thread: download resets the state, opens the target if there
 * is one, posts the request there and polls a completion flag. Slots on the GUI thread take the
 * data as it arrives and stop the transfer when it grows too large, falls silent or cannot be
 * stored. The calling thread then reads the status, retires the reply, settles the error message
 * and commits the file if nothing failed. The object's fields are shared by both threads, so one
 * object carries out one download at a time.
 */
#include "graphics/gdownloader.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <cerrno>
#include <chrono>
#include <iostream>
#include <new>
#include <thread>
#include <utility>

#include "graphics/gthread.h"
#include "io/atomicfilewriter.h"
#include "io/filelib.h"
#include "system/error.h"
#include "util/require.h"

namespace {

// The caller notices the end of a transfer up to about this much late.
const int POLL_MS = 10;
// What the reply holds before it is read: the network waits rather than filling memory.
const qint64 READ_BUFFER_BYTES = qint64{1024} * 1024;
// Stands when the reply carries no HTTP status; saveDownloadedData replaces it if a stop or a
// network error gives a closer cause.
const char* const NO_STATUS_MESSAGE = "Unable to connect to URL";

// Shared by all downloaders and atomic, since one thread may set the limit while another starts a
// download. The static is made at the first call, so it is ready whenever it is asked for.
std::atomic<int>& s_timeLimitMs() {
    static std::atomic<int> limit(GDownloader::TIME_LIMIT_MS);
    return limit;
}

std::atomic<long long>& s_sizeLimitBytes() {
    static std::atomic<long long> limit(GDownloader::SIZE_LIMIT_BYTES);
    return limit;
}

// Whole seconds are shown as seconds, and anything else stays exact: 30000 gives "30 seconds",
// 1500 gives "1500 milliseconds".
std::string durationText(int milliseconds) {
    return milliseconds % 1000 == 0 ? std::to_string(milliseconds / 1000) + " seconds"
                                    : std::to_string(milliseconds) + " milliseconds";
}

// Picks the largest unit that divides the size exactly, so the message never rounds a limit:
// 1073741824 gives "1 GB", 1610612736 gives "1536 MB" and 1500 gives "1500 bytes".
std::string sizeText(long long bytes) {
    const long long megabyte = 1024LL * 1024;
    const long long gigabyte = 1024 * megabyte;
    if (bytes % gigabyte == 0) {
        return std::to_string(bytes / gigabyte) + " GB";
    }
    if (bytes % megabyte == 0) {
        return std::to_string(bytes / megabyte) + " MB";
    }
    return std::to_string(bytes) + " bytes";
}

// The causes of a failed file that a message names; any other keeps the one text for a file
// that cannot be written.
const std::pair<int, const char*> NAMED_CAUSES[] = {
    {ENOSPC, "no space is left on the device"},
    {ENAMETOOLONG, "the file name is too long"},
};

// Takes the writer itself because the cause is read from its failure code, so the writer must
// still exist at the call. It never returns: error has to leave by an exception.
[[noreturn]] void cannotWrite(const std::string& member, const std::string& filename,
                              const tolvanelib::AtomicFileWriter& file) {
    for (const auto& cause : NAMED_CAUSES) {
        if (file.failure() == cause.first) {
            error("GDownloader::" + member + ": cannot write file " + filename + ": " +
                  cause.second);
        }
    }
    error("GDownloader::" + member + ": cannot open file " + filename + " for writing");
}

} // namespace

// The limit on silence, not on the whole transfer: a slow download may take far longer as long as
// something keeps arriving.
const int GDownloader::TIME_LIMIT_MS = 30000;
const long long GDownloader::SIZE_LIMIT_BYTES = 1024LL * 1024 * 1024;

GDownloader::GDownloader() = default;

GDownloader::~GDownloader() {
    // The access manager lives on the GUI thread; deleteLater is safe from any thread.
    if (_manager) {
        _manager->deleteLater();
    }
}

// The empty file name tells download to collect the body in memory. After a failed transfer the
// result is empty, and hasError tells that from an empty body. The move leaves the field in no
// particular state, which is fine because the next download clears it first.
std::string GDownloader::downloadAsString(const std::string& url) {
    download("downloadAsString", url, "");
    // The caller gets the body itself, not a second copy of it.
    return std::move(_downloadedData);
}

void GDownloader::downloadToFile(const std::string& url, const std::string& filename) {
    // An empty name would otherwise mean a download into memory.
    require::nonEmpty(filename, "GDownloader::downloadToFile", "filename");
    download("downloadToFile", url, filename);
}

int GDownloader::getHttpStatusCode() const {
    // A code outside 100 to 599 is given as 0, including the -1 that waitForDownload stores when
    // there was no HTTP status.
    return _httpStatusCode >= 100 && _httpStatusCode <= 599 ? _httpStatusCode : 0;
}

bool GDownloader::hasError() const {
    // A transfer broken off after a 2xx status line failed all the same.
    return _stop != Stop::None || _networkError != QNetworkReply::NoError || !isSuccessStatus();
}

// After a success this holds the server's reason phrase, such as "OK", so a text here does not
// mean failure; hasError decides that.
std::string GDownloader::getErrorMessage() const {
    return _lastErrorMessage;
}

std::string GDownloader::getHeader(const std::string& name) const {
    return _headers.get(name);
}

void GDownloader::setHeader(const std::string& name, const std::string& value) {
    // Checked before it is stored, so a refused header leaves the earlier value in place. Headers
    // stay set for later downloads too, since download does not clear them.
    checkHeader("setHeader", name, value);
    _headers.put(name, value);
}

std::string GDownloader::getUserAgent() const {
    return getHeader("User-Agent");
}

void GDownloader::setUserAgent(const std::string& userAgent) {
    // Checked here rather than through setHeader, so that the error names the member that was
    // called.
    checkHeader("setUserAgent", "User-Agent", userAgent);
    _headers.put("User-Agent", userAgent);
}

void GDownloader::checkHeader(const std::string& member, const std::string& name,
                              const std::string& value) {
    // Sent raw, a line break would end the header and start another one, or a new request.
    const std::string breaks("\r\n\0", 3);
    // The set is built with an explicit length of 3, without which the zero byte would end the
    // literal and not be searched for. The name is searched as well as the value, because both are
    // sent as given.
    if (name.find_first_of(breaks) != std::string::npos ||
        value.find_first_of(breaks) != std::string::npos) {
        error("GDownloader::" + member + ": header \"" + name +
              "\" must not contain a carriage return, a line feed or a zero byte");
    }
}

void GDownloader::download(const std::string& member, const std::string& url,
                           const std::string& filename) {
    // The wait would keep the event loop from ever finishing the transfer.
    if (GThread::iAmRunningOnTheQtGuiThread()) {
        error("GDownloader::" + member +
              ": cannot download on the GUI thread, which carries out the transfer");
    }
    // Everything an earlier download left behind is reset before the request is posted, as the
    // slots add to these fields and test them.
    _url = url;
    _httpStatusCode = 0;
    _lastErrorMessage.clear();
    _downloadedData.clear();
    _networkError = QNetworkReply::NoError;
    _stop = Stop::None;
    // Both limits are copied for this transfer, so a change made meanwhile affects the next one,
    // and the message names the limit that applied.
    _timeLimitMs = s_timeLimitMs();
    _sizeLimit = s_sizeLimitBytes();
    // Must be false before the request is posted: a value left from an earlier download would end
    // the wait at once.
    _downloadComplete = false;
    // The target is opened before anything is sent, so a file that cannot be written raises its
    // error without using the network.
    if (!filename.empty()) {
        openTarget(member, filename);
    }
    downloadInternal();
    saveDownloadedData(member, filename);
}

void GDownloader::openTarget(const std::string& member, const std::string& filename) {
    // Renaming over a pipe or a device would turn it into a regular file.
    bool exists = fileExists(filename) || isSymbolicLink(filename);
    // A symbolic link counts as existing even if fileExists finds nothing behind it, so it also
    // has to lead to a regular file.
    if (exists && !isFile(filename)) {
        error("GDownloader::" + member + ": " + filename + " is not a regular file");
    }
    auto file = std::make_unique<tolvanelib::AtomicFileWriter>(filename);
    if (!file->isOpen()) {
        cannotWrite(member, filename, *file);
    }
    // Set only once the file is open, because takeArrivedData takes a non-null _file to mean that
    // the body goes to disk.
    _file = std::move(file);
}

void GDownloader::downloadInternal() {
    // The task gets its own copies of the address and headers. It also uses this, so the calling
    // thread has to stay in waitForDownload until the transfer is over.
    GThread::runOnQtGuiThreadAsync(
        [this, url = _url, headers = _headers] { sendRequest(url, headers); });
    waitForDownload();
}

void GDownloader::sendRequest(const std::string& url,
                              const Map<std::string, std::string>& headers) {
    // Created here because a QObject belongs to the thread that makes it, and the manager has to
    // live on the GUI thread. Later downloads reuse it.
    if (!_manager) {
        _manager = new QNetworkAccessManager();
    }
    QNetworkRequest request(QUrl(QString::fromStdString(url), QUrl::TolerantMode));
    request.setSslConfiguration(QSslConfiguration::defaultConfiguration());
    for (const std::string& name : headers) {
        request.setRawHeader(QByteArray::fromStdString(name),
                             QByteArray::fromStdString(headers.get(name)));
    }
    _bytesReceived = 0;
    _reply = _manager->get(request);
    _reply->setReadBufferSize(READ_BUFFER_BYTES);
    // The silence is timed here, from the reply's own signals, so that a caller's clock
    // running on while this thread was busy never counts against the server.
    _silence = new QTimer(_reply);
    // A single-shot timer is inactive once it has fired, which giveUpIfSilent relies on. The reply
    // is its parent and deletes it.
    _silence->setSingleShot(true);
    _silence->setInterval(_timeLimitMs);
    // Direct connections: the slots run on the GUI thread, where the reply lives.
    connect(_silence, &QTimer::timeout, this, &GDownloader::giveUpIfSilent, Qt::DirectConnection);
    connect(_reply, &QNetworkReply::errorOccurred, this, &GDownloader::fileDownloadError,
            Qt::DirectConnection);
    connect(_reply, &QNetworkReply::sslErrors, this, &GDownloader::sslErrors, Qt::DirectConnection);
    QTimer* silence = _silence;
    // Starting a running timer begins its interval again: with a limit of 30000 ms, data arriving
    // after 20 seconds moves the deadline to 50 seconds.
    auto markActivity = [silence] { silence->start(); };
    connect(_reply, &QNetworkReply::metaDataChanged, this, markActivity, Qt::DirectConnection);
    // Slots run in the order they were connected, so the timer is restarted first and the size
    // checked after. The other way round, a stop made by the check would be followed by a restart
    // of the timer. The two readyRead connections keep the same order.
    connect(_reply, &QNetworkReply::metaDataChanged, this, &GDownloader::checkAnnouncedSize,
            Qt::DirectConnection);
    connect(_reply, &QNetworkReply::downloadProgress, this, markActivity, Qt::DirectConnection);
    connect(_reply, &QNetworkReply::readyRead, this, markActivity, Qt::DirectConnection);
    connect(_reply, &QNetworkReply::readyRead, this, &GDownloader::takeArrivedData,
            Qt::DirectConnection);
    connect(
        _reply, &QNetworkReply::finished, this,
        [this, silence] {
            // What is still in the reply is taken first, since the check that follows compares the
            // full count with the announced length. After a stop both calls return at once.
            takeArrivedData();
            checkWholeBodyArrived();
            silence->stop();
            // Set last, because the waiting thread goes on as soon as it sees the flag and expects
            // the data and the error to be settled.
            _downloadComplete = true;
        },
        Qt::DirectConnection);
    // Covers the time before the first answer as well, so a server that never replies is also
    // given up.
    _silence->start();
}

void GDownloader::checkAnnouncedSize() {
    QVariant length = _reply->header(QNetworkRequest::ContentLengthHeader);
    // Ends an oversized transfer before its body is read. A length equal to the limit passes.
    // Without the header, the running count in takeArrivedData enforces the limit.
    if (length.isValid() && length.toLongLong() > _sizeLimit) {
        stop(Stop::TooLarge);
    }
}

void GDownloader::takeArrivedData() {
    // A reply without an HTTP status hands nothing over; read to its end, a local file's
    // reply would report one.
    QVariant status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Aborting the reply makes it finish, which leads back here; testing _stop keeps data from
    // being added after the transfer was given up.
    if (_stop != Stop::None || !status.isValid()) {
        return;
    }
    // Emptying the buffer is what lets the network continue, so the data is read whatever the
    // status.
    QByteArray data = _reply->readAll();
    // Counted before it is stored, so the piece that passes the limit is not kept. The bodies of
    // error pages count too.
    _bytesReceived += data.size();
    if (_bytesReceived > _sizeLimit) {
        stop(Stop::TooLarge);
    } else if (status.toInt() < 200 || status.toInt() > 299) {
        // Read only so that the transfer goes on; no data is handed over.
    } else if (!_file) {
        keepArrivedData(data);
    } else if (!_file->write(data.constData(), static_cast<size_t>(data.size()))) {
        // The cause stays in the writer, and saveDownloadedData raises the error on the calling
        // thread, since an exception must not leave a slot.
        stop(Stop::WriteFailed);
    }
}

// When a server closes the connection early and its last bytes and the close arrive together,
// Qt can finish the reply without an error; the announced length tells a whole body from a part.
void GDownloader::checkWholeBodyArrived() {
    QVariant status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    QVariant length = _reply->header(QNetworkRequest::ContentLengthHeader);
    // Only a 2xx reply that seems to have ended well is checked. With a Content-Encoding the
    // announced length counts encoded bytes, while _bytesReceived counts what Qt handed over,
    // perhaps already decoded, so the two cannot be compared.
    if (_stop != Stop::None || _networkError != QNetworkReply::NoError || !status.isValid() ||
        status.toInt() < 200 || status.toInt() > 299 || !length.isValid() ||
        _reply->hasRawHeader("Content-Encoding")) {
        return;
    }
    // With 1000 bytes announced and 600 received, the download counts as failed although its
    // status is 200.
    if (_bytesReceived < length.toLongLong()) {
        _networkError = QNetworkReply::RemoteHostClosedError;
    }
}

void GDownloader::keepArrivedData(const QByteArray& data) {
    try {
        _downloadedData.append(data.constData(), static_cast<size_t>(data.size()));
    } catch (const std::bad_alloc&) {
        // Within the size limit the memory may still run out; no exception may leave a slot
        // that the event loop runs.
        stop(Stop::OutOfMemory);
    }
}

// Runs when the timer fires. Delivering the reply's waiting events may call the slots, which
// restart the timer or finish the transfer. Only if neither happened was the server really silent.
void GDownloader::giveUpIfSilent() {
    // What the network's thread brought while this thread was busy has not been seen yet.
    QCoreApplication::sendPostedEvents(_reply, QEvent::MetaCall);
    if (!_silence->isActive() && !_downloadComplete) {
        stop(Stop::Silence);
    }
}

void GDownloader::stop(Stop reason) {
    // The first reason stands; later ones are ignored.
    if (_stop != Stop::None) {
        return;
    }
    // Set before the abort, which makes the reply emit its signals: their slots must already see
    // that the transfer was stopped.
    _stop = reason;
    _silence->stop();
    _reply->abort();
    _downloadComplete = true;
}

void GDownloader::waitForDownload() {
    // There is no limit on the total time. The loop ends when the reply finishes or stop is
    // called, and the silence timer makes sure of one or the other when nothing arrives.
    while (!_downloadComplete) {
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
    }
    bool hasStatus = false;
    int status = 0;
    std::string reason;
    // The reply may only be touched on the GUI thread. Passing locals by reference works because
    // this call waits for the task to end.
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
    // -1 lies outside the 2xx range, so a reply without a status counts as an error.
    _httpStatusCode = hasStatus ? status : -1;
    _lastErrorMessage = hasStatus ? reason : NO_STATUS_MESSAGE;
}

// Runs after every transfer, failed or not. It retires the reply first and then settles the
// outcome in order: a failed write raises an error, a stop sets its own message, and a network
// error sets Qt's cause. With none of these the server's reason phrase stays.
void GDownloader::saveDownloadedData(const std::string& member, const std::string& filename) {
    bool hadReply = false;
    GThread::runOnQtGuiThread([this, &hadReply] {
        if (!_reply) {
            return;
        }
        hadReply = true;
        // Nothing of this transfer runs after this.
        _silence->stop();
        // The timer is deleted together with the reply, so the pointer must not outlive it.
        _silence = nullptr;
        // Cuts the slots off before the deferred deletion, so that a late signal cannot change the
        // result or reach the next download.
        _reply->disconnect(this);
        _reply->deleteLater();
        _reply = nullptr;
    });
    // Dropped without a commit, the file leaves nothing behind.
    std::unique_ptr<tolvanelib::AtomicFileWriter> file = std::move(_file);
    if (!hadReply) {
        return;
    }
    // A failed write is raised as an error, where the other stops are only reported through
    // hasError and getErrorMessage.
    if (_stop == Stop::WriteFailed) {
        cannotWrite(member, filename, *file);
    }
    // Tested before the network error, because the abort in stop itself reports a cancelled
    // operation, which would hide the real cause.
    if (_stop != Stop::None) {
        _lastErrorMessage = stopMessage();
    } else if (_networkError != QNetworkReply::NoError) {
        _lastErrorMessage = qtNetworkErrorToString(_networkError);
    }
    // Comes after the causes are settled. Only a 2xx transfer with no stop and no network error
    // gets as far as the commit; any other drops the file uncommitted.
    if (hasError()) {
        // Gives the memory back too, up to a whole size limit's worth.
        std::string().swap(_downloadedData);
    } else if (file && !file->commit()) {
        cannotWrite(member, filename, *file);
    }
}

void GDownloader::fileDownloadError(QNetworkReply::NetworkError code) {
    // Only recorded here. The reply still emits finished afterwards, and that ends the wait.
    _networkError = code;
}

void GDownloader::sslErrors(QList<QSslError> /*errors*/) {
    // The errors are not ignored, so the transfer ends with a handshake failure.
    std::cout << "  DEBUG: sslErrors" << std::endl;
}

bool GDownloader::isSuccessStatus() const {
    return _httpStatusCode >= 200 && _httpStatusCode <= 299;
}

// Called only for a stop other than a failed write, which has raised its error already, so the
// last text is left for silence.
std::string GDownloader::stopMessage() const {
    if (_stop == Stop::TooLarge) {
        return "the download gave up: the body is larger than the limit of " + sizeText(_sizeLimit);
    }
    if (_stop == Stop::OutOfMemory) {
        return "the download gave up: there is not enough memory for the body";
    }
    return "the download gave up: nothing arrived from the server for " +
           durationText(_timeLimitMs);
}

std::string GDownloader::qtNetworkErrorToString(QNetworkReply::NetworkError code) {
    switch (code) {
    case QNetworkReply::ConnectionRefusedError:
        return "the remote server refused the connection (the server is not accepting requests)";
    // Also the code that checkWholeBodyArrived sets when a body is shorter than announced.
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
    // A code not listed above gives an empty message; hasError still reports the failure, since it
    // tests the code and not the text.
    default:
        return "";
    }
}

namespace tolvanelib {

// Takes effect with the next download of any downloader; a transfer under way keeps the limit it
// copied at its start.
void setDownloadTimeLimit(int milliseconds) {
    s_timeLimitMs() = milliseconds;
}

// Applies to bodies kept in memory and to those written to a file alike, again from the next
// download on.
void setDownloadSizeLimit(long long bytes) {
    s_sizeLimitBytes() = bytes;
}

} // namespace tolvanelib
