#pragma once

#include "collections/vector.h"

#include <fstream>
#include <iostream>
#include <string>

// Path names. Both '/' and '\\' count as separators; the system writes '/'.
std::string expandPathname(const std::string& filename);
std::string getHead(const std::string& filename);
std::string getTail(const std::string& filename);
std::string getExtension(const std::string& filename);
std::string getRoot(const std::string& filename);
// An extension starting with '*' replaces any existing one.
std::string defaultExtension(const std::string& filename, const std::string& ext);
std::string getDirectoryPathSeparator();
std::string getSearchPathSeparator();

// The file system.
bool fileExists(const std::string& filename);
bool isFile(const std::string& filename);
bool isDirectory(const std::string& filename);
bool isSymbolicLink(const std::string& filename);
// Size in bytes, or -1 when the file cannot be opened.
int fileSize(const std::string& filename);
void createDirectory(const std::string& path);
void createDirectoryPath(const std::string& path);
void deleteFile(const std::string& filename);
void renameFile(const std::string& oldname, const std::string& newname);
std::string getCurrentDirectory();
void setCurrentDirectory(const std::string& path);
std::string getAbsolutePath(const std::string& path);
std::string getTempDirectory();
void listDirectory(const std::string& path, Vector<std::string>& list);
Vector<std::string> listDirectory(const std::string& path);
// Shell-style: '*', '?' and sets such as [a-z] or [^0-9]; no escapes.
bool matchFilenamePattern(const std::string& filename, const std::string& pattern);

// Opening streams. Each returns whether the stream opened.
bool openFile(std::ifstream& stream, const std::string& filename);
bool openFile(std::ofstream& stream, const std::string& filename);
// Tries each directory of a ';'- or ':'-separated search path in turn;
// returns the full name that opened, or "".
std::string openOnPath(std::ifstream& stream, const std::string& path, const std::string& filename);
std::string openOnPath(std::ofstream& stream, const std::string& path, const std::string& filename);
std::string findOnPath(const std::string& path, const std::string& filename);

// File dialogs; an empty result means the dialog was cancelled.
std::string openFileDialog(std::ifstream& stream);
std::string openFileDialog(std::ifstream& stream, const std::string& title);
std::string openFileDialog(std::ifstream& stream, const std::string& title,
                           const std::string& path);
std::string openFileDialog(std::ofstream& stream);
std::string openFileDialog(std::ofstream& stream, const std::string& title);
std::string openFileDialog(std::ofstream& stream, const std::string& title,
                           const std::string& path);
std::string openFileDialog(const std::string& title, const std::string& path = "");

// Asks on the console until a file opens and returns its name.
std::string promptUserForFile(std::ifstream& stream, const std::string& prompt = "",
                              const std::string& reprompt = "");
std::string promptUserForFile(std::ofstream& stream, const std::string& prompt = "",
                              const std::string& reprompt = "");
std::string promptUserForFile(const std::string& prompt = "", const std::string& reprompt = "");

// Whole files and streams.
bool readEntireFile(const std::string& filename, std::string& out);
std::string readEntireFile(const std::string& filename);
void readEntireFile(std::istream& input, Vector<std::string>& lines);
void readEntireStream(std::istream& input, std::string& out);
std::string readEntireStream(std::istream& input);
bool writeEntireFile(const std::string& filename, const std::string& text, bool append = false);
// Writes a new file in the same folder and renames it over filename: readers
// never see half a file, and a symbolic link there is replaced, not followed.
bool writeEntireFileAtomically(const std::string& filename, const std::string& text);
void rewindStream(std::istream& input);

namespace tolvanelib {

// readEntireFile for files that must stay small: false also when the file holds more than
// maxSize bytes.
bool readEntireFileUpTo(const std::string& filename, std::string& out, size_t maxSize);

} // namespace tolvanelib
