/*
 * Calls the static functions of HttpServer directly and compares the results with rows of expected
 * values; no request is sent. The lookups take a file name, URL or status code and answer with
 * text, so most tests are tables whose failure output names the row. The running flag is the state
 * that outlives a call, and the test that changes it switches it back off.
 */
#include "io/httpserver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// Runs first in a fresh process (see tests/CMakeLists.txt), so that the two
// tables are built while many threads make their first calls at once.
TEST(HttpServerTables, FirstCallsFromManyThreadsAgree) {
    const int threadCount = 8;
    std::atomic<int> ready(0);
    std::atomic<int> mismatches(0);
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; i++) {
        threads.emplace_back([&] {
            ready++;
            // Each thread counts itself and then spins until all eight have, so the lookups begin
            // nearly together. Without the wait the first thread could finish its calls before the
            // last one exists.
            while (ready.load() < threadCount) {
                std::this_thread::yield();
            }
            if (HttpServer::getContentType("zip") != "application/zip" ||
                HttpServer::getErrorMessage(404) != "HTTP ERROR 404: Not found" ||
                HttpServer::getContentType("xls") != "application/excel") {
                mismatches++;
            }
        });
    }
    // The threads hold references to the locals above, and destroying a std::thread that was not
    // joined ends the program, so all are joined before the count is judged.
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches.load(), 0);
}

TEST(HttpServerTables, ContentType) {
    // An argument is a bare extension or a file name, of which the part after the last dot counts:
    // "archive.tar.gz" gives the type of "gz". Blanks are not trimmed, so " txt" falls back to
    // text/html. That fallback also hides whether "HTML" was matched; "main.CPP" is the row that
    // proves letter case is ignored.
    const std::pair<const char*, const char*> cases[] = {
        {"", "text/html"},
        {"readme", "text/html"},
        {"notes.", "text/html"},
        {"xyz", "text/html"},
        {" txt", "text/html"},
        {"txt ", "text/html"},
        {"HTML", "text/html"},
        {".html", "text/html"},
        {"docs/index.HTM", "text/html"},
        {"song.mp3", "text/plain"},
        {"archive.tar.gz", "application/x-gzip"},
        {"tgz", "application/x-compressed"},
        {"Z", "application/x-compressed"},
        {"bmp", "image/bmp"},
        {"main.CPP", "text/plain"},
        {"s", "text/x-asm"},
        {"odp", "application/vnd.oasis.opendocument.presentation"},
        {"picture.jpe", "image/jpeg"},
        {"zip", "application/zip"},
        {"xpm", "image/xpm"},
    };
    for (const auto& [argument, expected] : cases) {
        // The quotes make a leading or trailing blank in the argument visible.
        EXPECT_EQ(HttpServer::getContentType(argument), expected) << '"' << argument << '"';
    }
}

TEST(HttpServerTables, EveryExtensionOfTheTable) {
    const std::pair<const char*, std::vector<const char*>> rows[] = {
        {"text/plain",
         {"c", "cc", "cpp", "h", "hh", "hpp", "inf", "jav", "java", "mp3", "pl", "pm", "py", "rb",
          "sh", "txt"}},
        {"application/octet-stream", {"com", "exe", "jar", "o", "psd"}},
        {"text/html", {"htm", "html", "htmls", "shtml"}},
        {"image/jpeg", {"jpe", "jpeg", "jpg"}},
        {"application/x-gzip", {"gz", "gzip"}},
        {"application/excel", {"xls", "xlt"}},
        {"image/tiff", {"tif", "tiff"}},
        {"video/quicktime", {"mov", "qt"}},
        {"application/msword", {"doc", "dot"}},
        {"audio/midi", {"mid", "midi"}},
    };
    for (const auto& [contentType, extensions] : rows) {
        for (const char* extension : extensions) {
            EXPECT_EQ(HttpServer::getContentType(extension), contentType) << extension;
        }
    }
}

TEST(HttpServerTables, ErrorMessage) {
    // A code without a text of its own still appears in the message, whether it lies among the
    // known ones (203), above them (999) or below zero.
    const std::pair<int, const char*> cases[] = {
        {200, "HTTP ERROR 200: OK"},
        {204, "HTTP ERROR 204: No content"},
        {308, "HTTP ERROR 308: Permanent redirect"},
        {404, "HTTP ERROR 404: Not found"},
        {420, "HTTP ERROR 420: Enhance your calm; hey whatever man"},
        {511, "HTTP ERROR 511: Network authentication required"},
        {203, "HTTP ERROR 203: Unknown error"},
        {999, "HTTP ERROR 999: Unknown error"},
        {-1, "HTTP ERROR -1: Unknown error"},
        {0, "HTTP ERROR 0: Unknown error"},
    };
    for (const auto& [code, expected] : cases) {
        EXPECT_EQ(HttpServer::getErrorMessage(code), expected) << code;
    }
}

TEST(HttpServerTables, UrlExtension) {
    // In the first row the query and fragment go first, leaving "Page.HTML" as the last path
    // segment and "html" as the result; the dot in "1.2" must not count. A segment without a dot
    // is returned whole ("download"), and a path ending in a slash gives "".
    const std::pair<const char*, const char*> cases[] = {
        {"http://example.invalid/Docs/Page.HTML?x=1.2#top", "html"},
        {"http://example.invalid/a.b/download", "download"},
        {"http://example.invalid/folder/", ""},
        {"  http://example.invalid/file.tar.GZ  ", "gz"},
        {"http://example.invalid/page#part.pdf", "page"},
        {"http://example.invalid/x.txt?next=/y.jpg", "txt"},
        {"notes.md", "md"},
        {"", ""},
    };
    for (const auto& [url, expected] : cases) {
        EXPECT_EQ(HttpServer::getUrlExtension(url), expected) << url;
    }
}

TEST(HttpServerTables, RunningFlag) {
    EXPECT_FALSE(HttpServer::isRunning());
    HttpServer::stopServer();
    EXPECT_FALSE(HttpServer::isRunning());
    HttpServer::startServer(8080);
    // Starting while already running is accepted, and the single stop below still ends it.
    HttpServer::startServer(-5);
    EXPECT_TRUE(HttpServer::isRunning());
    HttpServer::stopServer();
    EXPECT_FALSE(HttpServer::isRunning());
}
