#pragma once

#include "collections/vector.h"

#include <string>

// Functions over multi-line text. Lines end at line feeds; carriage returns
// are dropped wherever text is split into lines or measured.
namespace stringutils {

int charsDifferent(const std::string& s1, const std::string& s2);
std::string collapseSpaces(const std::string& s);
Vector<std::string> explodeLines(const std::string& s);
int height(const std::string& s);
std::string implode(const Vector<std::string>& lines, const std::string& delimiter);
std::string indent(const std::string& s, int spaces);
std::string makeSloppy(const std::string& s);
std::string removeBlankLines(const std::string& s);
std::string stripWhitespace(const std::string& s);
std::string toLowerCase(const std::string& s);
std::string toPrintable(int ch);
std::string toPrintable(const std::string& s);
std::string trimR(const std::string& s);
std::string trimToHeight(const std::string& s, int height, const std::string& suffix);
std::string trimToSize(const std::string& s, int width, int height, const std::string& suffix);
std::string trimToWidth(const std::string& s, int width, const std::string& suffix);
std::string truncate(const std::string& s, int length, const std::string& suffix);
int width(const std::string& s);

} // namespace stringutils
