#pragma once

#include <string>

class GEvent;

// The tables of a small web server (content types by file extension, texts
// of HTTP status codes) and a server that only records whether it runs: it
// opens no socket and sends nothing.
namespace HttpServer {

// The content type of an extension, a file name or a path; "text/html" for
// anything the table lacks.
std::string getContentType(const std::string& extension);
// "HTTP ERROR <code>: <reason>", with "Unknown error" for codes the table lacks.
std::string getErrorMessage(int code);
// The lower-case extension of a URL's last path segment, query and fragment cut off.
std::string getUrlExtension(const std::string& url);

bool isRunning();
void startServer(int port);
void stopServer();

// Each raises unless the server runs; otherwise they have no effect.
void sendResponse(const GEvent& request, const std::string& responseText,
                  const std::string& contentType);
void sendResponseFile(const GEvent& request, const std::string& filePath,
                      const std::string& contentType);
// Has no running check and no effect.
void sendResponseError(const GEvent& request, int code, const std::string& message);

} // namespace HttpServer
