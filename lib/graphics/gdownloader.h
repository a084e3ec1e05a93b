#pragma once

#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QSslError>
#include <atomic>
#include <memory>
#include <string>

#include "collections/map.h"

class QNetworkAccessManager;
class QTimer;

namespace tolvanelib {
class AtomicFileWriter;
} // namespace tolvanelib

// Downloads a URL into a string or a file. The caller's thread (never the GUI
// thread) waits while the GUI thread's event loop carries out the transfer.
// Data is handed over only for a 2xx reply. A transfer is given up when the
// network brings nothing for TIME_LIMIT_MS, or when its body grows beyond
// SIZE_LIMIT_BYTES; a file receives the body as it arrives.
class GDownloader : public QObject {
    Q_OBJECT

public:
    static const int TIME_LIMIT_MS;
    static const long long SIZE_LIMIT_BYTES;

    GDownloader();
    ~GDownloader() override;

    std::string downloadAsString(const std::string& url);
    void downloadToFile(const std::string& url, const std::string& filename);

    int getHttpStatusCode() const;
    bool hasError() const;
    std::string getErrorMessage() const;

    // Headers are sent, in ascending order of name, with every later download.
    std::string getHeader(const std::string& name) const;
    void setHeader(const std::string& name, const std::string& value);
    std::string getUserAgent() const;
    void setUserAgent(const std::string& userAgent);

private slots:
    void downloadInternal();
    void waitForDownload();
    void saveDownloadedData(const std::string& member, const std::string& filename = "");
    void fileDownloadError(QNetworkReply::NetworkError code);
    void sslErrors(QList<QSslError> errors);

private:
    // Why the downloader itself broke a transfer off.
    enum class Stop { None, Silence, TooLarge, OutOfMemory, WriteFailed };

    static std::string qtNetworkErrorToString(QNetworkReply::NetworkError code);
    static void checkHeader(const std::string& member, const std::string& name,
                            const std::string& value);

    void download(const std::string& member, const std::string& url, const std::string& filename);
    void openTarget(const std::string& member, const std::string& filename);
    void sendRequest(const std::string& url, const Map<std::string, std::string>& headers);
    void checkAnnouncedSize();
    void checkWholeBodyArrived();
    void takeArrivedData();
    void keepArrivedData(const QByteArray& data);
    void giveUpIfSilent();
    void stop(Stop reason);
    bool isSuccessStatus() const;
    std::string stopMessage() const;

    // Touched on the GUI thread only.
    QNetworkAccessManager* _manager = nullptr;
    QNetworkReply* _reply = nullptr;
    QTimer* _silence = nullptr;
    long long _bytesReceived = 0;
    // Written on the GUI thread during a transfer, read by the caller after a bridge call.
    QNetworkReply::NetworkError _networkError = QNetworkReply::NoError;
    Stop _stop = Stop::None;
    std::string _downloadedData;
    // Opened by the caller, written on the GUI thread, committed by the caller.
    std::unique_ptr<tolvanelib::AtomicFileWriter> _file;
    // Set by the caller before a transfer starts.
    int _timeLimitMs = TIME_LIMIT_MS;
    long long _sizeLimit = SIZE_LIMIT_BYTES;

    std::atomic<bool> _downloadComplete{false};

    Map<std::string, std::string> _headers;
    int _httpStatusCode = 0;
    std::string _url;
    std::string _lastErrorMessage;
};

namespace tolvanelib {

// Limits for the downloads that start afterwards; tests make them small, programs keep the
// defaults.
void setDownloadTimeLimit(int milliseconds);
void setDownloadSizeLimit(long long bytes);

} // namespace tolvanelib
