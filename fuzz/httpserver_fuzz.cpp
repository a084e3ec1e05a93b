// Content types and URL extensions of any text: a content type is never empty and has a type
// and a subtype; an extension is lower case and holds no separator; case and the part before the
// last dot never change the content type, and a query or fragment never changes the extension.
#include "fuzzcheck.h"
#include "io/httpserver.h"
#include "util/strlib.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

namespace {

// "type/subtype", both parts present.
bool isMediaType(const std::string& type) {
    std::string::size_type slash = type.find('/');
    return slash != std::string::npos && slash > 0 && slash + 1 < type.size() &&
           type.find('/', slash + 1) == std::string::npos;
}

bool isUrlWhitespace(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

void checkContentType(const std::string& name) {
    std::string type = HttpServer::getContentType(name);
    fuzzCheck(!type.empty(), "a content type is never empty");
    fuzzCheck(isMediaType(type), "a content type is a type and a subtype");
    fuzzCheck(HttpServer::getContentType(toUpperCase(name)) == type,
              "the case of a name does not change its content type");
    std::string::size_type dot = name.rfind('.');
    if (dot != std::string::npos) {
        fuzzCheck(HttpServer::getContentType(name.substr(dot)) == type,
                  "only the part after the last dot counts");
        fuzzCheck(HttpServer::getContentType("folder/file" + name.substr(dot)) == type,
                  "a path gives its extension's content type");
    }
}

void checkUrlExtension(const std::string& url, const std::string& suffix) {
    std::string extension = HttpServer::getUrlExtension(url);
    fuzzCheck(extension.find_first_of("?#/.") == std::string::npos,
              "an extension holds no separator");
    fuzzCheck(extension == toLowerCase(extension), "an extension is lower case");
    fuzzCheck(extension.size() <= url.size(), "an extension is part of its URL");
    // Trimming would take a blank before the cut as well: keep to URLs that end in a character.
    if (!url.empty() && isUrlWhitespace(url.back())) {
        return;
    }
    fuzzCheck(HttpServer::getUrlExtension(url + "?" + suffix) == extension,
              "a query does not change the extension");
    fuzzCheck(HttpServer::getUrlExtension(url + "#" + suffix) == extension,
              "a fragment does not change the extension");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    std::string suffix = input.ConsumeRandomLengthString();
    std::string text = input.ConsumeRemainingBytesAsString();
    checkContentType(text);
    checkUrlExtension(text, suffix);
    checkContentType(HttpServer::getUrlExtension(text));
    return 0;
}
