/*
 * Runs GDownloader against servers started inside the test process and checks the body, HTTP
 * status, error flag and message of each download, and for files also what is left in the folder.
 * Transfers are carried out by the GUI thread while the calling thread waits, so the tests
 * download from their own thread and pass work to the GUI thread through GThread. A failed
 * transfer is reported through hasError and getErrorMessage, whereas a bad header, an unusable
 * target or a failed write raises an error, which messageOf turns into text.
 */
#include "graphics/gdownloader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QTcpServer>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "collections/errormessage.h"
#include "graphics/gthread.h"
#include "io/consolecapture.h"
#include "io/filelib.h"
#include "localservers.h"
#include "support/fulldevice.h"
#include "support/machineload.h"
#include "support/tempfolder.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const std::string NOT_FOUND_TEXT = "the remote content was not found at the server";
const std::string TEXT = "hello from the local server\n";
// Long enough for a local server on an idle machine, short enough to wait out.
const int SHORT_TIME_LIMIT_MS = 500;

// Sets the downloader's limits for one test and gives the defaults back after it.
class DownloadLimits {
public:
    explicit DownloadLimits(int timeLimitMs,
                            long long sizeLimitBytes = GDownloader::SIZE_LIMIT_BYTES) {
        tolvanelib::setDownloadTimeLimit(timeLimitMs);
        tolvanelib::setDownloadSizeLimit(sizeLimitBytes);
    }

    // Sets the default constants, not the values found on construction, so two of these objects
    // must not be nested: the end of the inner one would also lift the limits of the outer.
    ~DownloadLimits() {
        tolvanelib::setDownloadTimeLimit(GDownloader::TIME_LIMIT_MS);
        tolvanelib::setDownloadSizeLimit(GDownloader::SIZE_LIMIT_BYTES);
    }
};

// Checks the condition every 5 milliseconds and returns false once 20 seconds have passed, so a
// condition that never comes true fails a test instead of hanging it. The steady clock keeps the
// wait independent of changes to the system time.
bool waitUntil(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Keeps the GUI thread, which carries out every transfer, busy for twice the time limit.
void keepGuiThreadBusy(int timeLimitMs) {
    // Returns without waiting for the sleep, so the caller can start a download or send a reply
    // while the GUI thread is still asleep.
    GThread::runOnQtGuiThreadAsync(
        [timeLimitMs] { std::this_thread::sleep_for(std::chrono::milliseconds(2 * timeLimitMs)); });
}

// The order of a directory iterator is unspecified, so the result is compared only with an empty
// list or a single name. A temporary file left behind shows up as an extra name.
std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// A server's answer to `path`: the head of `body` and its first `firstSize` bytes; once a file
// beside `target` holds those, `meanwhile` is given its name ("" when none came), then the rest of
// the body follows.
LocalHttpServer::Answer answerInTwoParts(const std::string& path, const std::string& body,
                                         size_t firstSize, const std::string& target,
                                         std::function<void(const std::string&)> meanwhile) {
    // Captures copies, because the server calls this after the function and its reference
    // parameters are gone. Returning false leaves other paths to the server's standard answers.
    return [=](const std::string& asked, QTcpSocket* socket) {
        if (asked != path) {
            return false;
        }
        // The head announces the length of the whole body, so the client keeps waiting after the
        // first part.
        socket->write(LocalHttpServer::head("200 OK", body.size()) +
                      QByteArray::fromStdString(body.substr(0, firstSize)));
        // A Qt socket only queues what is written. This function blocks below without returning to
        // an event loop, so the first part has to be pushed out here or it would never reach the
        // client during the wait.
        while (socket->bytesToWrite() > 0 && socket->waitForBytesWritten(10000)) {
        }
        std::string beside;
        // The result is not checked: after a timeout `beside` is still empty, which `meanwhile`
        // can turn into a failed test, and the rest of the body is sent anyway so that the
        // download can end.
        waitUntil([&] {
            for (const auto& entry :
                 std::filesystem::directory_iterator(std::filesystem::path(target).parent_path())) {
                std::error_code gone;
                // The file may vanish between the listing and this question. With an error code,
                // file_size then returns the largest possible number instead of throwing, which
                // cannot equal firstSize.
                if (entry.path() != target && entry.file_size(gone) == firstSize) {
                    beside = entry.path().string();
                    return true;
                }
            }
            return false;
        });
        meanwhile(beside);
        socket->write(QByteArray::fromStdString(body.substr(firstSize)));
        socket->disconnectFromHost();
        return true;
    };
}

// A port on which nothing listens any more.
quint16 closedPort() {
    QTcpServer server;
    // Port 0 lets the system pick a free port. Its number has to be read before the close, since a
    // server that no longer listens reports 0.
    server.listen(QHostAddress::LocalHost, 0);
    quint16 port = server.serverPort();
    server.close();
    return port;
}

// What one download should lead to. A status of 0 stands for a transfer that brought no HTTP
// status line.
struct DownloadCase {
    std::string url;
    std::string body;
    int status;
    bool hasError;
    std::string message;
};

// Leaves `body` to the caller, since a download to a file has none to return. The url only labels
// failures, so callers may pass a bare path or "".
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
    // Before the first download there is no successful reply yet, so hasError is already true
    // although no message exists.
    EXPECT_EQ(downloader.getHttpStatusCode(), 0);
    EXPECT_TRUE(downloader.hasError());
    EXPECT_EQ(downloader.getErrorMessage(), "");

    // One downloader runs through all rows, so a status or message left over from the row before
    // would show. "/text" comes again right after the 404 to prove that a failure is cleared by
    // the next success.
    const DownloadCase cases[] = {
        {server.url("/text"), TEXT, 200, false, "OK"},
        {server.url("/second"), "a second body", 200, false, "OK"},
        {server.url("/missing"), "", 404, true, NOT_FOUND_TEXT},
        {server.url("/text"), TEXT, 200, false, "OK"},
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
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of body.
    EXPECT_TRUE(body == LocalHttpServer::bigBody());
    EXPECT_FALSE(downloader.hasError());
}

TEST(GDownloaderTest, HeadersAreSentInOrderWithEveryDownload) {
    LocalHttpServer server;
    GDownloader downloader;
    // The headers are set in the order X-Zeta, User-Agent, X-Alpha but are expected on the wire
    // sorted by name. Setting X-Alpha a second time replaces the value instead of adding another
    // line.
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
        // The patterns below want a line break on both sides of a header; this one lets the last
        // header line match too.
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
        // Qt's own default user agent contains "Mozilla"; the one set here has to take its place.
        EXPECT_EQ(head.find("Mozilla"), std::string::npos);
    }
}

TEST(GDownloaderTest, HeadersWithALineBreakOrZeroByteAreRefused) {
    LocalHttpServer server;
    GDownloader downloader;
    const std::string refused = "\" must not contain a carriage return, a line feed or a zero byte";
    // The strings with a zero byte need an explicit length, because construction from a plain
    // literal stops at the first zero. The 18 counts "a", the zero, the 15 characters of
    // "X-Injected: yes" and the literal's closing zero; the 4 counts "X-T" and its zero.
    const std::pair<std::string, std::string> headers[] = {
        {"X-T", "a\r\nX-Injected: yes"}, {"X-T", "a\n\nGET /injected HTTP/1.1"},
        {"X-T", "a\rX-Injected: yes"},   {"X-T", std::string("a\0X-Injected: yes", 18)},
        {"X-Injected: yes\r\nX-T", "a"}, {std::string("X-T\0", 4), "a"},
    };
    for (const auto& header : headers) {
        EXPECT_EQ(messageOf([&] { downloader.setHeader(header.first, header.second); }),
                  "GDownloader::setHeader: header \"" + header.first + refused);
        // A refused header is not stored, under its odd name or otherwise.
        EXPECT_EQ(downloader.getHeader(header.first), "");
    }
    EXPECT_EQ(messageOf([&] { downloader.setUserAgent("agent\r\nX-Injected: yes"); }),
              "GDownloader::setUserAgent: header \"User-Agent" + refused);
    EXPECT_EQ(downloader.getUserAgent(), "");

    EXPECT_EQ(downloader.downloadAsString(server.url("/text")), TEXT);
    std::vector<std::string> heads = server.requestHeads();
    // Exactly one head shows that no header text was taken for a second request. The search for
    // "njected" covers both "X-Injected" and "/injected".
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
    // Takes up the debug line that the failed handshake prints, so it has to exist before the
    // download starts.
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
    // A download started here would make the GUI thread wait for work that only it can do. The
    // errors are caught inside the lambda and kept as text, to be compared back on the test's own
    // thread.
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

// The time limit counts silence from the network, not time the GUI thread spent elsewhere. The
// local server's answer must come within the limit, which a loaded machine can delay past the
// short one.
TEST(GDownloaderTest, ABusyGuiThreadIsNoSilentServer) {
    // Stretched by the load factor: at a factor of 2 the limit is 1000 milliseconds and the GUI
    // thread is kept busy for 2000.
    const int timeLimitMs = static_cast<int>(SHORT_TIME_LIMIT_MS * machineload::slowdown());
    DownloadLimits limits(timeLimitMs);
    LocalHttpServer server([timeLimitMs](const std::string& path, QTcpSocket* socket) {
        if (path != "/answered-while-busy") {
            return false;
        }
        // Comes before the write, so the reply arrives while the GUI thread sleeps. When it wakes,
        // the time limit has long passed but the data is waiting, and the data must win.
        keepGuiThreadBusy(timeLimitMs);
        socket->write(LocalHttpServer::reply("200 OK", "answered at once"));
        socket->disconnectFromHost();
        return true;
    });
    GDownloader downloader;

    // Here the thread is already asleep when the download is asked for, so the time before the
    // request goes out must not count either.
    keepGuiThreadBusy(timeLimitMs);
    EXPECT_EQ(downloader.downloadAsString(server.url("/text")), TEXT);
    EXPECT_FALSE(downloader.hasError()) << downloader.getErrorMessage();

    EXPECT_EQ(downloader.downloadAsString(server.url("/answered-while-busy")), "answered at once");
    EXPECT_FALSE(downloader.hasError()) << downloader.getErrorMessage();
}

TEST_F(GDownloaderFiles, WritesOnlyWhatAWholeSuccessfulReplyBrought) {
    LocalHttpServer server;
    GDownloader downloader;
    const std::string page = folder + "/page.txt";

    downloader.downloadToFile(server.url("/text"), page);
    EXPECT_EQ(readEntireFile(page), TEXT);
    // The second body has 13 bytes and the first 28, so an old tail left in the file would show.
    downloader.downloadToFile(server.url("/second"), page);
    EXPECT_EQ(readEntireFile(page), "a second body");

    // Three ways to fail: an error status, a redirect, and a 200 whose body breaks off. Each must
    // leave the earlier file as it was.
    for (const char* failing : {"/missing", "/redirect", "/truncated"}) {
        downloader.downloadToFile(server.url(failing), page);
        EXPECT_TRUE(downloader.hasError()) << failing;
        EXPECT_EQ(readEntireFile(page), "a second body") << failing;
    }
    downloader.downloadToFile(server.url("/missing"), folder + "/new.txt");
    // Covers both the failed download to a new name, which must not create the file, and any
    // temporary file left from the calls above.
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"page.txt"});
}

// A name one byte longer than the file system takes could never stand at the target.
TEST_F(GDownloaderFiles, TargetsThatCannotBeMadeRaiseBeforeAnythingIsSent) {
    LocalHttpServer server;
    GDownloader downloader;
    const std::string missingFolder = folder + "/no/such/page.txt";
    // The limit is asked of the file system that holds the folder. Where it is 255, the name gets
    // 256 letters.
    const std::string tooLong =
        folder + "/" + std::string(pathconf(folder.c_str(), _PC_NAME_MAX) + 1, 'n');
    const std::string caller = "GDownloader::downloadToFile: ";
    const std::pair<std::string, std::string> targets[] = {
        {missingFolder, caller + "cannot open file " + missingFolder + " for writing"},
        {tooLong, caller + "cannot write file " + tooLong + ": the file name is too long"},
    };
    for (const auto& target : targets) {
        EXPECT_EQ(messageOf([&] { downloader.downloadToFile(server.url("/text"), target.first); }),
                  target.second);
    }
    // No request reached the server, so the target is checked before the transfer and not when the
    // body is there.
    EXPECT_TRUE(server.requestHeads().empty());
    EXPECT_TRUE(folderEntries(folder).empty());
}

TEST_F(GDownloaderFiles, TargetsThatAreNotRegularFilesAreRefusedBeforeAnythingIsSent) {
    LocalHttpServer server;
    GDownloader downloader;
    const std::string fifo = folder + "/fifo";
    const std::string fifoLink = folder + "/fifo-link";
    const std::string deviceLink = folder + "/device-link";
    const std::string danglingLink = folder + "/dangling-link";
    const std::string subfolder = folder + "/subfolder";
    // Opening a FIFO for writing normally waits for a reader, so a downloader that simply opened
    // the target would hang here. Writing through the dangling link would create the file
    // "nothing" instead.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink(fifo.c_str(), fifoLink.c_str()), 0);
    ASSERT_EQ(symlink("/dev/null", deviceLink.c_str()), 0);
    ASSERT_EQ(symlink((folder + "/nothing").c_str(), danglingLink.c_str()), 0);
    ASSERT_EQ(mkdir(subfolder.c_str(), 0700), 0);

    const std::string caller = "GDownloader::downloadToFile: ";
    // The empty name's message has two blanks after the colon: one ends `caller`, the other starts
    // the text.
    const std::pair<std::string, std::string> targets[] = {
        {"", caller + " filename must not be empty"},
        {fifo, caller + fifo + " is not a regular file"},
        {fifoLink, caller + fifoLink + " is not a regular file"},
        {deviceLink, caller + deviceLink + " is not a regular file"},
        {danglingLink, caller + danglingLink + " is not a regular file"},
        {subfolder, caller + subfolder + " is not a regular file"},
    };
    for (const auto& target : targets) {
        EXPECT_EQ(messageOf([&] { downloader.downloadToFile(server.url("/text"), target.first); }),
                  target.second);
    }
    EXPECT_TRUE(server.requestHeads().empty());
    struct stat info {};
    // lstat looks at the entry itself; the checks show that the refused targets were not replaced
    // by regular files.
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_TRUE(isSymbolicLink(fifoLink));
    EXPECT_TRUE(isSymbolicLink(danglingLink));

    // A link to a regular file is replaced like one, never written through.
    const std::string kept = write("kept.txt", "kept");
    const std::string link = folder + "/link.txt";
    ASSERT_EQ(symlink(kept.c_str(), link.c_str()), 0);
    downloader.downloadToFile(server.url("/text"), link);
    EXPECT_FALSE(downloader.hasError());
    EXPECT_EQ(readEntireFile(link), TEXT);
    EXPECT_EQ(readEntireFile(kept), "kept");
}

// The server sends the first half of a body, then waits until that half is on disk beside the
// target, whose old contents stay until the whole body is in.
TEST_F(GDownloaderFiles, FileReceivesTheBodyAsItArrives) {
    const std::string page = write("page.txt", "old contents");
    // Each half takes the reply's read buffer more than once.
    const std::string body = LocalHttpServer::bigBody().substr(0, 3 * 1024 * 1024);
    // Declared before the server, whose answer refers to it, so it is destroyed after the server.
    // It is atomic because the answer runs while this thread is blocked in downloadToFile.
    std::atomic<bool> streamed{false};
    LocalHttpServer server(
        answerInTwoParts("/halves", body, body.size() / 2, page, [&](const std::string& beside) {
            // True only if half of the body, 1572864 bytes, lay in a second file while the target
            // still had its old text. A downloader that kept the body in memory until the end
            // would leave `beside` empty.
            streamed = !beside.empty() && readEntireFile(page) == "old contents";
        }));
    GDownloader downloader;

    downloader.downloadToFile(server.url("/halves"), page);
    EXPECT_TRUE(streamed);
    EXPECT_FALSE(downloader.hasError()) << downloader.getErrorMessage();
    EXPECT_TRUE(readEntireFile(page) == body);
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"page.txt"});
}

// The disk fills up once the first piece of the body is on it: the new file's descriptor turns
// into one of /dev/full before the server sends the rest.
TEST_F(GDownloaderFiles, AFullDiskIsReportedAndTheOldFileKept) {
    if (!fullDeviceExists()) {
        GTEST_SKIP() << "no /dev/full";
    }
    const std::string page = write("page.txt", "old contents");
    // Only the first 1000 bytes reach the real file; the other 2096152 meet the full device.
    const std::string body(2 * 1024 * 1024, 'x');
    std::atomic<bool> filled{false};
    LocalHttpServer server(
        answerInTwoParts("/fills-the-disk", body, 1000, page, [&](const std::string& beside) {
            // On the GUI thread, which writes the file.
            GThread::runOnQtGuiThread(
                [&] { filled = !beside.empty() && turnIntoFullDevice(beside); });
        }));
    GDownloader downloader;

    // A write error raises, unlike a network failure, which only sets hasError. The unfinished
    // file must be gone afterwards, as the folder listing shows.
    EXPECT_EQ(messageOf([&] { downloader.downloadToFile(server.url("/fills-the-disk"), page); }),
              "GDownloader::downloadToFile: cannot write file " + page +
                  ": no space is left on the device");
    EXPECT_TRUE(filled);
    EXPECT_TRUE(readEntireFile(page) == "old contents");
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"page.txt"});
}

TEST_F(GDownloaderFiles, BodiesBeyondTheSizeLimitAreGivenUpAndLeaveNoFile) {
    DownloadLimits limits(GDownloader::TIME_LIMIT_MS, 1024 * 1024);
    LocalHttpServer server([](const std::string& path, QTcpSocket* socket) {
        if (path != "/announced") {
            return false;
        }
        // Announces 10485760 bytes but sends 9 and leaves the connection open. The download can
        // therefore only be given up because of the announced length, not because too much arrived
        // or the body ended.
        socket->write(LocalHttpServer::head("200 OK", 10 * 1024 * 1024) + "the start");
        return true;
    });
    GDownloader downloader;
    const std::string page = write("page.txt", "old contents");
    const std::string tooLarge = "the download gave up: the body is larger than the limit of 1 MB";

    // "/announced" names a length of 10 MB; "/endless" names none and never ends.
    for (const char* path : {"/announced", "/endless"}) {
        EXPECT_EQ(downloader.downloadAsString(server.url(path)).size(), 0u) << path;
        // The status stays 200, since the head came through before the transfer was given up; the
        // error flag and the message carry the failure.
        expectOutcome(downloader, {path, "", 200, true, tooLarge});
        downloader.downloadToFile(server.url(path), page);
        expectOutcome(downloader, {path, "", 200, true, tooLarge});
        EXPECT_EQ(readEntireFile(page), "old contents") << path;
        EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"page.txt"}) << path;
    }
    // Giving up must not spoil the downloader: the next small body arrives as usual.
    EXPECT_EQ(downloader.downloadAsString(server.url("/text")), TEXT);
}

TEST_F(GDownloaderFiles, SilentServerIsGivenUpAndTheOldFileKept) {
    DownloadLimits limits(SHORT_TIME_LIMIT_MS);
    LocalHttpServer server;
    GDownloader downloader;
    const std::string page = write("page.txt", "old contents");

    downloader.downloadToFile(server.url("/silent"), page);
    // No status line ever came, so the status is 0, unlike with the size limit. The message names
    // the limit that was set, here 500 milliseconds.
    expectOutcome(downloader, {"", "", 0, true,
                               "the download gave up: nothing arrived from the server for " +
                                   std::to_string(SHORT_TIME_LIMIT_MS) + " milliseconds"});
    EXPECT_EQ(readEntireFile(page), "old contents");
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"page.txt"});

    // The next download gets its own full time limit and is not ended by the one that ran out.
    EXPECT_EQ(downloader.downloadAsString(server.url("/text")), TEXT);
}
