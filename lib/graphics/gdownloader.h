#pragma once

#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QSslError>
#include <atomic>
#include <string>

#include "collections/map.h"

class QNetworkAccessManager;

// Downloads a URL into a string or a file. The caller's thread (never the GUI
// thread) waits while the GUI thread's event loop carries out the transfer.
// Data is handed over only for a 2xx reply; a transfer during which nothing
// arrives for TIME_LIMIT_MS is given up.
class GDownloader : public QObject {
    Q_OBJECT

public:
    static const int TIME_LIMIT_MS;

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
    static std::string qtNetworkErrorToString(QNetworkReply::NetworkError code);
    static void checkHeader(const std::string& member, const std::string& name,
                            const std::string& value);
    static long long nowMs();

    void download(const std::string& member, const std::string& url);
    void sendRequest(const std::string& url, const Map<std::string, std::string>& headers);
    void giveUpIfSilent();
    bool isSuccessStatus() const;

    // Touched on the GUI thread only.
    QNetworkAccessManager* _manager = nullptr;
    QNetworkReply* _reply = nullptr;
    // Written on the GUI thread, read by the caller after a bridge call.
    QNetworkReply::NetworkError _networkError = QNetworkReply::NoError;
    bool _timedOut = false;

    std::atomic<bool> _downloadComplete{false};
    std::atomic<long long> _lastActivityMs{0};

    Map<std::string, std::string> _headers;
    int _httpStatusCode = 0;
    std::string _url;
    std::string _downloadedData;
    std::string _lastErrorMessage;
};
