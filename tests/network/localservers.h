#pragma once

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A server on 127.0.0.1 and a free port, run by an event loop on a thread of
// its own; it stops, closing every connection, when the object goes.
class LocalServer {
public:
    using MakeServer = std::function<std::unique_ptr<QTcpServer>()>;
    // Called on the server's thread for each accepted connection, which the server owns.
    using Serve = std::function<void(QTcpSocket*)>;

    LocalServer(MakeServer makeServer, Serve serve)
        : _thread(std::move(makeServer), std::move(serve)) {
        _thread.start();
        _port = _thread.port.get_future().get();
    }

    ~LocalServer() { stop(); }

    // Ends the server's thread; nothing of the server runs after it. The flag shows the thread
    // sanitizer that the thread's last access came first: it cannot see Qt's thread join.
    void stop() {
        _thread.quit();
        _thread.wait();
        _thread.finished.load(std::memory_order_acquire);
    }

    // 0 when the server could not listen.
    quint16 port() const { return _port; }

    std::string url(const std::string& scheme, const std::string& path) const {
        return scheme + "://127.0.0.1:" + std::to_string(_port) + path;
    }

private:
    class Thread : public QThread {
    public:
        Thread(MakeServer makeServer, Serve serve)
            : _makeServer(std::move(makeServer)), _serve(std::move(serve)) {}

        std::promise<quint16> port;
        std::atomic<bool> finished{false};

    protected:
        void run() override {
            listenAndServe();
            finished.store(true, std::memory_order_release);
        }

    private:
        void listenAndServe() {
            std::unique_ptr<QTcpServer> server = _makeServer();
            if (!server->listen(QHostAddress::LocalHost, 0)) {
                port.set_value(0);
                return;
            }
            QObject::connect(server.get(), &QTcpServer::newConnection, server.get(), [&] {
                while (QTcpSocket* socket = server->nextPendingConnection()) {
                    _serve(socket);
                }
            });
            port.set_value(server->serverPort());
            exec();
        }

        MakeServer _makeServer;
        Serve _serve;
    };

    Thread _thread;
    quint16 _port = 0;
};

// A plain HTTP server with fixed pages; it keeps the head of every request it received.
class LocalHttpServer {
public:
    // Called on the server's thread with each request's path before the fixed pages are
    // looked at; true when it has answered the request itself.
    using Answer = std::function<bool(const std::string& path, QTcpSocket* socket)>;

    explicit LocalHttpServer(Answer answer = nullptr)
        : _answer(std::move(answer)), _server([] { return std::make_unique<QTcpServer>(); },
                                              [this](QTcpSocket* socket) { serve(socket); }) {}

    std::string url(const std::string& path) const { return _server.url("http", path); }
    quint16 port() const { return _server.port(); }

    std::vector<std::string> requestHeads() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _heads;
    }

    // The body of "/big": 10 MB of a pattern that shows a lost or moved byte.
    // Never destroyed: a server thread may still read it while the process ends.
    static const std::string& bigBody() {
        static const std::string* body = [] {
            auto* text = new std::string;
            for (int i = 0; text->size() < 10 * 1024 * 1024; i++) {
                *text += std::to_string(i) + '\n';
            }
            return text;
        }();
        return *body;
    }

    static QByteArray reply(const char* status, const std::string& body,
                            const std::string& extraHeaders = "") {
        return head(status, body.size(), extraHeaders) + QByteArray::fromStdString(body);
    }

    // The head of a reply whose body has the given size.
    static QByteArray head(const char* status, size_t bodySize,
                           const std::string& extraHeaders = "") {
        return QByteArray::fromStdString(
            std::string("HTTP/1.1 ") + status + "\r\nContent-Type: text/plain\r\n" + extraHeaders +
            "Content-Length: " + std::to_string(bodySize) + "\r\nConnection: close\r\n\r\n");
    }

private:
    // A body without a length that goes on for as long as the client reads it.
    static void answerEndlessly(QTcpSocket* socket) {
        const QByteArray chunk(64 * 1024, 'x');
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket, chunk] {
            if (socket->bytesToWrite() < chunk.size()) {
                socket->write(chunk);
            }
        });
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n");
        socket->write(chunk);
    }

    // What the server writes for a path; empty for "/silent", which never answers.
    static QByteArray replyFor(const std::string& path) {
        if (path == "/text") {
            return reply("200 OK", "hello from the local server\n");
        } else if (path == "/second") {
            return reply("200 OK", "a second body");
        } else if (path == "/fail") {
            return reply("500 Internal Server Error", "it broke");
        } else if (path == "/redirect") {
            return reply("302 Found", "moved", "Location: /text\r\n");
        } else if (path == "/big") {
            return reply("200 OK", bigBody());
        } else if (path == "/truncated") {
            // Promises more than it sends, then closes.
            return QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n"
                              "Connection: close\r\n\r\nonly a bit");
        } else if (path == "/silent") {
            return QByteArray();
        }
        return reply("404 Not Found", "no such page");
    }

    void serve(QTcpSocket* socket) {
        auto received = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
            received->append(socket->readAll());
            int end = received->indexOf("\r\n\r\n");
            if (end < 0) {
                return;
            }
            std::string head = received->left(end).toStdString();
            {
                std::lock_guard<std::mutex> lock(_mutex);
                _heads.push_back(head);
            }
            std::string requestLine = head.substr(0, head.find("\r\n"));
            std::string path = requestLine.substr(requestLine.find(' ') + 1);
            path = path.substr(0, path.find(' '));
            if (_answer && _answer(path, socket)) {
                return;
            }
            if (path == "/endless") {
                answerEndlessly(socket);
                return;
            }
            QByteArray answer = replyFor(path);
            if (!answer.isEmpty()) {
                socket->write(answer);
                socket->disconnectFromHost();
            }
        });
    }

    Answer _answer;
    mutable std::mutex _mutex;
    std::vector<std::string> _heads;
    // Last, so that the server stops before what its thread reads goes.
    LocalServer _server;
};

// A TLS server with the given certificate and key; it answers nothing after the handshake.
class LocalTlsServer {
public:
    LocalTlsServer(const QSslCertificate& certificate, const QSslKey& key)
        : _server([certificate, key] { return std::make_unique<Server>(certificate, key); },
                  [](QTcpSocket*) {}) {}

    std::string url(const std::string& path) const { return _server.url("https", path); }

    // Writes a fresh self-signed certificate and its key into folder with
    // Debian's openssl; false when that fails.
    static bool makeSelfSignedCertificate(const QString& folder, QSslCertificate& certificate,
                                          QSslKey& key) {
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                                  "-subj", "/CN=127.0.0.1", "-keyout", folder + "/key.pem", "-out",
                                  folder + "/cert.pem"});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
            return false;
        }
        QList<QSslCertificate> certificates = QSslCertificate::fromPath(folder + "/cert.pem");
        QFile keyFile(folder + "/key.pem");
        if (certificates.isEmpty() || !keyFile.open(QIODevice::ReadOnly)) {
            return false;
        }
        certificate = certificates.first();
        key = QSslKey(&keyFile, QSsl::Rsa);
        return !key.isNull();
    }

private:
    class Server : public QTcpServer {
    public:
        Server(QSslCertificate certificate, QSslKey key)
            : _certificate(std::move(certificate)), _key(std::move(key)) {}

    protected:
        void incomingConnection(qintptr descriptor) override {
            auto* socket = new QSslSocket(this);
            if (!socket->setSocketDescriptor(descriptor)) {
                delete socket;
                return;
            }
            socket->setLocalCertificate(_certificate);
            socket->setPrivateKey(_key);
            socket->startServerEncryption();
            addPendingConnection(socket);
        }

    private:
        QSslCertificate _certificate;
        QSslKey _key;
    };

    LocalServer _server;
};
