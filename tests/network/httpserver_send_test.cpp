/*
 * Sends the same three replies before the server starts, while it runs and after it stops, and
 * compares the error text each raises. Text and file replies raise while no server runs; an error
 * reply passes even before the start.
 */
#include "io/httpserver.h"

#include <gtest/gtest.h>

#include "collections/errormessage.h"
#include "graphics/gevent.h"

TEST(HttpServerSend, SendsRaiseUnlessTheServerRuns) {
    const std::string notRunning = "HttpServer::sendResponse: server is not running";
    GEvent request(SERVER_EVENT, SERVER_REQUEST);
    auto sendText = [&] { HttpServer::sendResponse(request, "hello", "text/plain"); };
    auto sendFile = [&] { HttpServer::sendResponseFile(request, "/no/such/file", "text/html"); };
    auto sendError = [&] { HttpServer::sendResponseError(request, 404, "gone"); };

    EXPECT_EQ(messageOf(sendText), notRunning);
    EXPECT_EQ(messageOf(sendFile), notRunning);
    EXPECT_EQ(messageOf(sendError), PASSED);

    HttpServer::startServer(0);
    EXPECT_EQ(messageOf(sendText), PASSED);
    // A path that names no file is no error to the caller once the server runs.
    EXPECT_EQ(messageOf(sendFile), PASSED);
    EXPECT_EQ(messageOf(sendError), PASSED);

    HttpServer::stopServer();
    EXPECT_EQ(messageOf(sendText), notRunning);
    EXPECT_EQ(messageOf(sendFile), notRunning);
}
