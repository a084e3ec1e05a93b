#include "graphics/gdownloader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTemporaryDir>
#include <filesystem>
#include <string>

#include "collections/errormessage.h"
#include "graphics/gthread.h"
#include "io/consolecapture.h"
#include "io/filelib.h"
#include "localservers.h"
#include "support/tempfolder.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const std::string NOT_FOUND_TEXT = "the remote content was not found at the server";
const std::string TEXT = "hello from the local server\n";

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// A port on which nothing listens any more.
quint16 closedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    quint16 port = server.serverPort();
    server.close();
    return port;
}

struct DownloadCase {
    std::string url;
    std::string body;
    int status;
    bool hasError;
    std::string message;
};

void expectOutcome(const GDownloader& downloader, const DownloadCase& expected) {
    EXPECT_EQ(downloader.getHttpStatusCode(), expected.status) << expected.url;
    EXPECT_EQ(downloader.hasError(), expected.hasError) << expected.url;
    EXPECT_EQ(downloader.getErrorMessage(), expected.message) << expected.url;
}

class GDownloaderFiles : public TempFolderTest {};

} // namespace

TEST(GDownloaderTest, DownloadsInARowEachReportTheirOwnOutcome) {
    LocalHttpServer server;
    ASSERT_NE(server.port(), 0);
    QTemporaryDir folder;
    std::string localFile = folder.filePath("local.txt").toStdString();
    writeEntireFile(localFile, "a local file");

    GDownloader downloader;
    EXPECT_EQ(downloader.getHttpStatusCode(), 0);
    EXPECT_TRUE(downloader.hasError());
    EXPECT_EQ(downloader.getErrorMessage(), "");

    const std::string text = "hello from the local server\n";
    const DownloadCase cases[] = {
        {server.url("/text"), text, 200, false, "OK"},
        {server.url("/second"), "a second body", 200, false, "OK"},
        {server.url("/missing"), "", 404, true, NOT_FOUND_TEXT},
        {server.url("/text"), text, 200, false, "OK"},
        {server.url("/fail"), "", 500, true,
         "the server encountered an unexpected condition which prevented it from fulfilling "
         "the request."},
        // Not followed; the redirect's own body is no download.
        {server.url("/redirect"), "", 302, true, "Found"},
        // A 2xx status line does not make a broken transfer a success.
        {server.url("/truncated"), "", 200, true,
         "the remote server closed the connection prematurely, before the entire reply was "
         "received and processed"},
        {"http://no-such-host.invalid/page.html", "", 0, true,
         "the remote host name was not found (invalid hostname)"},
        {"http://127.0.0.1:" + std::to_string(closedPort()) + "/text", "", 0, true,
         "the remote server refused the connection (the server is not accepting requests)"},
        // No HTTP status: data arrives, but no 2xx reply hands it over.
        {"file://" + localFile, "", 0, true, "Unable to connect to URL"},
    };
    for (const DownloadCase& expected : cases) {
        EXPECT_EQ(downloader.downloadAsString(expected.url), expected.body) << expected.url;
        expectOutcome(downloader, expected);
    }
}

TEST(GDownloaderTest, TenMegabyteBodyArrivesWhole) {
    LocalHttpServer server;
    GDownloader downloader;
    std::string body = downloader.downloadAsString(server.url("/big"));
    EXPECT_EQ(body.size(), LocalHttpServer::bigBody().size());
    EXPECT_TRUE(body == LocalHttpServer::bigBody());
    EXPECT_FALSE(downloader.hasError());
}

TEST(GDownloaderTest, HeadersAreSentInOrderWithEveryDownload) {
    LocalHttpServer server;
    GDownloader downloader;
    downloader.setHeader("X-Zeta", "last");
    downloader.setUserAgent("tolvane-test/1.0");
    downloader.setHeader("X-Alpha", "first");
    downloader.setHeader("X-Alpha", "replaced");
    EXPECT_EQ(downloader.getHeader("User-Agent"), "tolvane-test/1.0");
    EXPECT_EQ(downloader.getUserAgent(), "tolvane-test/1.0");
    EXPECT_EQ(downloader.getHeader("X-Alpha"), "replaced");
    EXPECT_EQ(downloader.getHeader("X-Never"), "");

    downloader.downloadAsString(server.url("/text"));
    downloader.downloadAsString(server.url("/missing"));

    std::vector<std::string> heads = server.requestHeads();
    ASSERT_EQ(heads.size(), 2u);
    for (std::string head : heads) {
        head += "\r\n";
        size_t userAgent = head.find("\r\nUser-Agent: tolvane-test/1.0\r\n");
        size_t alpha = head.find("\r\nX-Alpha: replaced\r\n");
        size_t zeta = head.find("\r\nX-Zeta: last\r\n");
        ASSERT_NE(userAgent, std::string::npos) << head;
        ASSERT_NE(alpha, std::string::npos) << head;
        ASSERT_NE(zeta, std::string::npos) << head;
        EXPECT_LT(userAgent, alpha);
        EXPECT_LT(alpha, zeta);
        EXPECT_EQ(head.find("X-Never"), std::string::npos);
        EXPECT_EQ(head.find("Mozilla"), std::string::npos);
    }
}

TEST(GDownloaderTest, HeadersWithALineBreakOrZeroByteAreRefused) {
    LocalHttpServer server;
    GDownloader downloader;
    const std::string refused = "\" must not contain a carriage return, a line feed or a zero byte";
    const std::pair<std::string, std::string> headers[] = {
        {"X-T", "a\r\nX-Injected: yes"}, {"X-T", "a\n\nGET /injected HTTP/1.1"},
        {"X-T", "a\rX-Injected: yes"},   {"X-T", std::string("a\0X-Injected: yes", 18)},
        {"X-Injected: yes\r\nX-T", "a"}, {std::string("X-T\0", 4), "a"},
    };
    for (const auto& header : headers) {
        EXPECT_EQ(messageOf([&] { downloader.setHeader(header.first, header.second); }),
                  "GDownloader::setHeader: header \"" + header.first + refused);
        EXPECT_EQ(downloader.getHeader(header.first), "");
    }
    EXPECT_EQ(messageOf([&] { downloader.setUserAgent("agent\r\nX-Injected: yes"); }),
              "GDownloader::setUserAgent: header \"User-Agent" + refused);
    EXPECT_EQ(downloader.getUserAgent(), "");

    EXPECT_EQ(downloader.downloadAsString(server.url("/text")), TEXT);
    std::vector<std::string> heads = server.requestHeads();
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_THAT(heads[0], Not(HasSubstr("njected"))) << heads[0];
}

TEST(GDownloaderTest, SelfSignedCertificateFailsTheHandshake) {
    if (!QSslSocket::supportsSsl()) {
        GTEST_SKIP() << "Qt has no SSL support here";
    }
    QTemporaryDir folder;
    QSslCertificate certificate;
    QSslKey key;
    ASSERT_TRUE(LocalTlsServer::makeSelfSignedCertificate(folder.path(), certificate, key));
    LocalTlsServer server(certificate, key);

    GDownloader downloader;
    ConsoleCapture capture("");
    EXPECT_EQ(downloader.downloadAsString(server.url("/text")), "");
    expectOutcome(downloader,
                  {"", "", 0, true,
                   "the SSL/TLS handshake failed and the encrypted channel could not be "
                   "established. The sslErrors() signal should have been emitted."});
    EXPECT_THAT(capture.out(), HasSubstr("  DEBUG: sslErrors\n"));
}

TEST(GDownloaderTest, RefusesToRunOnTheGuiThread) {
    LocalHttpServer server;
    GDownloader downloader;
    std::string asString;
    std::string toFile;
    GThread::runOnQtGuiThread([&] {
        asString = messageOf([&] { downloader.downloadAsString(server.url("/text")); });
        toFile = messageOf([&] { downloader.downloadToFile(server.url("/text"), "/tmp/x"); });
    });
    EXPECT_EQ(asString, "GDownloader::downloadAsString: cannot download on the GUI thread, "
                        "which carries out the transfer");
    EXPECT_EQ(toFile, "GDownloader::downloadToFile: cannot download on the GUI thread, "
                      "which carries out the transfer");
    EXPECT_TRUE(server.requestHeads().empty());
}

TEST_F(GDownloaderFiles, WritesOnlyWhatAWholeSuccessfulReplyBrought) {
    LocalHttpServer server;
    GDownloader downloader;
    const std::string page = folder + "/page.txt";

    downloader.downloadToFile(server.url("/text"), page);
    EXPECT_EQ(readEntireFile(page), "hello from the local server\n");
    downloader.downloadToFile(server.url("/second"), page);
    EXPECT_EQ(readEntireFile(page), "a second body");

    for (const char* failing : {"/missing", "/redirect", "/truncated"}) {
        downloader.downloadToFile(server.url(failing), page);
        EXPECT_TRUE(downloader.hasError()) << failing;
        EXPECT_EQ(readEntireFile(page), "a second body") << failing;
    }
    downloader.downloadToFile(server.url("/missing"), folder + "/new.txt");
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"page.txt"});
}

TEST_F(GDownloaderFiles, MissingFolderRaisesAndCreatesNothing) {
    LocalHttpServer server;
    GDownloader downloader;
    const std::string target = folder + "/no/such/page.txt";
    EXPECT_EQ(messageOf([&] { downloader.downloadToFile(server.url("/text"), target); }),
              "GDownloader::downloadToFile: cannot open file " + target + " for writing");
    EXPECT_TRUE(folderEntries(folder).empty());
}

// Runs with the real limit, so it waits that long for the silent server.
TEST_F(GDownloaderFiles, SilentServerIsGivenUpAndTheOldFileKept) {
    LocalHttpServer server;
    GDownloader downloader;
    const std::string page = folder + "/page.txt";
    writeEntireFile(page, "old contents");

    downloader.downloadToFile(server.url("/silent"), page);
    expectOutcome(downloader, {"", "", 0, true,
                               "the download gave up: nothing arrived from the server for " +
                                   std::to_string(GDownloader::TIME_LIMIT_MS / 1000) + " seconds"});
    EXPECT_EQ(readEntireFile(page), "old contents");
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"page.txt"});

    EXPECT_EQ(downloader.downloadAsString(server.url("/text")), "hello from the local server\n");
}
