/*
 * Looks up content types by file extension and messages by HTTP status code, and keeps one flag
 * that says whether the server is running. startServer and stopServer set that flag, isRunning
 * reads it, and sendResponse and sendResponseFile raise an error while it is false. Both tables
 * are built on the first lookup that needs them and are only read afterwards. getUrlExtension
 * reduces a URL to the kind of key that getContentType looks up.
 */
#include "io/httpserver.h"

#include "collections/map.h"
#include "system/error.h"
#include "util/strlib.h"

#include <atomic>
#include <initializer_list>
#include <utility>

namespace HttpServer {

namespace {

// A static inside a function is built on first use, so code that runs while other static objects
// are still being built finds it ready.
const std::string& s_CONTENT_TYPE_DEFAULT() {
    static const std::string __CONTENT_TYPE_DEFAULT = "text/html";
    return __CONTENT_TYPE_DEFAULT;
}

// Returns a reference, so that callers assign to the flag itself. It is atomic because one thread
// may start or stop the server while another asks about it.
std::atomic<bool>& s_isRunning() {
    static std::atomic<bool> __isRunning(false);
    return __isRunning;
}

struct ContentTypeRow {
    const char* contentType;
    // An initializer_list does not own its elements: the arrays last as long as the rows variable
    // they initialise, so a row must not be copied out and kept.
    std::initializer_list<const char*> extensions;
};

Map<std::string, std::string> buildContentTypeMap() {
    // Extensions stand here in lower case and without a dot, the form getContentType reduces its
    // argument to; one written otherwise would never be found.
    const ContentTypeRow rows[] = {
        {"image/bmp", {"bmp"}},
        {"application/x-bzip", {"bz"}},
        {"application/x-bzip2", {"bz2"}},
        {"text/plain",
         {"c", "cc", "cpp", "h", "hh", "hpp", "inf", "jav", "java", "mp3", "pl", "pm", "py", "rb",
          "sh", "txt"}},
        {"application/octet-stream", {"com", "exe", "jar", "o", "psd"}},
        {"text/css", {"css"}},
        {"application/msword", {"doc", "dot"}},
        {"image/gif", {"gif"}},
        {"application/x-gzip", {"gz", "gzip"}},
        {"text/html", {"htm", "html", "htmls", "shtml"}},
        {"image/x-icon", {"ico"}},
        {"image/jpeg", {"jpe", "jpeg", "jpg"}},
        {"audio/midi", {"mid", "midi"}},
        {"audio/mod", {"mod"}},
        {"video/quicktime", {"mov", "qt"}},
        {"video/mpeg", {"mpg"}},
        {"application/vnd.oasis.opendocument.chart", {"odc"}},
        {"application/vnd.oasis.opendocument.presentation", {"odp"}},
        {"application/vnd.oasis.opendocument.spreadsheet", {"ods"}},
        {"application/vnd.oasis.opendocument.text", {"odt"}},
        {"image/x-pict", {"pct"}},
        {"image/x-pcx", {"pcx"}},
        {"application/pdf", {"pdf"}},
        {"application/powerpoint", {"ppt"}},
        {"application/postscript", {"ps"}},
        {"audio/x-realaudio", {"ra"}},
        {"application/vnd.rn-realmedia", {"rm"}},
        {"application/rtf", {"rtf"}},
        {"text/x-asm", {"s"}},
        {"application/x-shockwave-flash", {"swf"}},
        {"application/x-tcl", {"tcl"}},
        {"application/x-tex", {"tex"}},
        {"application/x-compressed", {"tgz", "z"}},
        {"image/tiff", {"tif", "tiff"}},
        {"audio/voc", {"voc"}},
        {"audio/wav", {"wav"}},
        {"application/excel", {"xls", "xlt"}},
        {"image/xpm", {"xpm"}},
        {"application/zip", {"zip"}},
    };
    Map<std::string, std::string> map;
    for (const ContentTypeRow& row : rows) {
        for (const char* extension : row.extensions) {
            map.put(extension, row.contentType);
        }
    }
    return map;
}

Map<int, std::string> buildErrorMessageMap() {
    const std::pair<int, const char*> rows[] = {
        {200, "OK"},
        {201, "Created"},
        {202, "Accepted"},
        {204, "No content"},
        {301, "Moved permanently"},
        {302, "Found"},
        {303, "See other"},
        {304, "Not modified"},
        {305, "Use proxy"},
        {307, "Temporary redirect"},
        {308, "Permanent redirect"},
        {400, "Bad request"},
        {401, "Unauthorized"},
        {402, "Payment required"},
        {403, "Forbidden"},
        {404, "Not found"},
        {405, "Request method not allowed"},
        {406, "Not acceptable"},
        {407, "Proxy authentication failed"},
        {408, "Request timeout"},
        {409, "Conflict"},
        {410, "Gone"},
        {413, "Payload too large"},
        {415, "Unsupported media type"},
        {420, "Enhance your calm; hey whatever man"},
        {429, "Too many requests"},
        {500, "Internal server error"},
        {501, "Not implemented"},
        {502, "Bad gateway"},
        {503, "Service unavailable"},
        {504, "Gateway timeout"},
        {508, "Loop detected"},
        {511, "Network authentication required"},
    };
    Map<int, std::string> map;
    for (const auto& [code, reason] : rows) {
        // The full message is put together here, so a lookup returns it ready to use: 404 gives
        // "HTTP ERROR 404: Not found". Codes that are no errors get the same prefix, as in "HTTP
        // ERROR 200: OK".
        map.put(code, "HTTP ERROR " + std::to_string(code) + ": " + reason);
    }
    return map;
}

// The text after the last occurrence of separator, or the whole text without one.
std::string afterLast(const std::string& text, char separator) {
    std::string::size_type pos = text.rfind(separator);
    return pos == std::string::npos ? text : text.substr(pos + 1);
}

std::string beforeFirst(const std::string& text, char separator) {
    // Without the separator, find gives npos and substr returns the whole text.
    return text.substr(0, text.find(separator));
}

void requireRunning() {
    if (!s_isRunning()) {
        error("HttpServer::sendResponse: server is not running");
    }
}

} // namespace

std::string getContentType(const std::string& extension) {
    if (extension.empty()) {
        return s_CONTENT_TYPE_DEFAULT();
    }
    // Built by its initialiser, so that two first calls at once are safe.
    static const Map<std::string, std::string> CONTENT_TYPE_MAP = buildContentTypeMap();
    // Takes "gz", ".GZ" and "a.tar.gz" alike: each ends as the key "gz".
    std::string key = afterLast(toLowerCase(extension), '.');
    return CONTENT_TYPE_MAP.containsKey(key) ? CONTENT_TYPE_MAP.get(key) : s_CONTENT_TYPE_DEFAULT();
}

std::string getErrorMessage(int code) {
    static const Map<int, std::string> ERROR_MESSAGE_MAP = buildErrorMessageMap();
    // The fallback keeps the number, so an unlisted 418 gives "HTTP ERROR 418: Unknown error".
    return ERROR_MESSAGE_MAP.containsKey(code)
               ? ERROR_MESSAGE_MAP.get(code)
               : "HTTP ERROR " + std::to_string(code) + ": Unknown error";
}

std::string getUrlExtension(const std::string& url) {
    std::string text = toLowerCase(trim(url));
    // The query and fragment go first, as they may hold slashes and dots of their own:
    // "/a/Page.HTML?v=1.2" becomes "/a/page.html", then "page.html", then "html". Cutting at the
    // last dot straight away would give "2".
    text = beforeFirst(text, '?');
    text = beforeFirst(text, '#');
    text = afterLast(text, '/');
    // A last segment without a dot comes back whole: "/docs/about" gives "about", which
    // getContentType does not know and answers with its default. A URL that ends in '/' gives an
    // empty string, which leads to the same default.
    return afterLast(text, '.');
}

bool isRunning() {
    return s_isRunning();
}

void startServer(int /*port*/) {
    s_isRunning() = true;
}

void stopServer() {
    s_isRunning() = false;
}

void sendResponse(const GEvent& /*request*/, const std::string& /*responseText*/,
                  const std::string& /*contentType*/) {
    requireRunning();
}

void sendResponseFile(const GEvent& /*request*/, const std::string& /*filePath*/,
                      const std::string& /*contentType*/) {
    requireRunning();
}

void sendResponseError(const GEvent& /*request*/, int /*code*/, const std::string& /*message*/) {}

} // namespace HttpServer
