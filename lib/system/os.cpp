/*
 * Answers which system the program runs on from Qt's QSysInfo, with kernel and product names
 * lower-cased before they are compared.
 */
#include "system/os.h"

#include "util/strlib.h"

#include <QString>
#include <QSysInfo>

namespace {

std::string kernelType() {
    return toLowerCase(QSysInfo::kernelType().toStdString());
}

std::string productType() {
    return toLowerCase(QSysInfo::productType().toStdString());
}

bool containsAny(const std::string& text, std::initializer_list<const char*> parts) {
    for (const char* part : parts) {
        if (stringContains(text, part)) {
            return true;
        }
    }
    return false;
}

} // namespace

OS::OS() = default;

std::string OS::getName() {
    return QSysInfo::prettyProductName().toStdString();
}

std::string OS::getVersion() {
    return QSysInfo::productVersion().toStdString();
}

bool OS::isLinux() {
    // A distribution's product type is its own name, such as "ubuntu", so there the kernel's name
    // decides.
    return kernelType() == "linux" || productType() == "linux";
}

bool OS::isMac() {
    return containsAny(kernelType(), {"apple", "darwin", "mac", "ios"}) ||
           containsAny(productType(), {"apple", "ios", "mac", "osx"});
}

bool OS::isWindows() {
    // Qt calls the kernel "winnt", so the product type matches here; a search for "win" would also
    // find "darwin".
    return stringContains(kernelType(), "windows") || stringContains(productType(), "windows");
}
