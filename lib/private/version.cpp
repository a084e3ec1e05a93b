/*
 * Says which library this is, as a bare version string and as HTML for an information panel that
 * adds the build time, the builder and the install folder.
 */
#include "private/version.h"

#include <QDate>
#include <QLocale>
#include <QStandardPaths>

#ifndef TOLVANE_BUILD_USER
// Stands in when the build passes no name of its own.
#define TOLVANE_BUILD_USER "unknown"
#endif

namespace {

const char* const LIBRARY_NAME = "Tolvane C++ Library";
const char* const LIBRARY_VERSION = "2020.1";

const char* const CREDITS = "Written by the Tolvane developers.<br>"
                            "Updated and maintained by the Tolvane project.";

// The build stamp as weekday, month, day, time and year, as in
// "Sat Jun 13 14:05:09 2020".
std::string buildStamp() {
    // __DATE__ pads a one-digit day with a second space; simplified() leaves one, so that the
    // format matches. The C locale reads its English month name whatever the user's language.
    QDate date = QLocale::c().toDate(QString(__DATE__).simplified(), "MMM d yyyy");
    QString weekday = QLocale::c().dayName(date.dayOfWeek(), QLocale::ShortFormat);
    QString monthDay = QLocale::c().toString(date, "MMM d");
    return QString("%1 %2 %3 %4")
        .arg(weekday, monthDay, __TIME__, QString::number(date.year()))
        .toStdString();
}

} // namespace

std::string installed_location() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString() +
           "/mirtal";
}

namespace version {

std::string getLibraryInfoPanelMessage() {
    return std::string("<html><p>") + LIBRARY_NAME + " version " + LIBRARY_VERSION +
           "<br><br><small>Build on " + buildStamp() + " by " + TOLVANE_BUILD_USER +
           "<br>Installed into " + installed_location() + "<br><br>" + CREDITS;
}

std::string getLibraryVersion() {
    return LIBRARY_VERSION;
}

} // namespace version
