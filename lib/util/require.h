/*
 * Declares precondition checks for numbers, coordinate pairs, strings, pointers and plain
 * conditions. They share one calling pattern: the tested values first, then the caller's name for
 * the message, then optional value names and a details text. An empty name falls back to a
 * default, and non-empty details replace the standard wording.
 */
#pragma once

#include <string>

// Argument checks. Each passes silently or throws ErrorException through
// error() with the message "caller:  valueName details".
namespace require {

// Both bounds belong to the range. If min is greater than max, no value passes.
void inRange(int value, int min, int max, const std::string& caller,
             const std::string& valueName = "", const std::string& details = "");
void inRange(double value, double min, double max, const std::string& caller,
             const std::string& valueName = "", const std::string& details = "");

void inRange2D(int x, int y, int minX, int minY, int maxX, int maxY, const std::string& caller,
               const std::string& xValueName = "", const std::string& yValueName = "",
               const std::string& details = "");
void inRange2D(double x, double y, double minX, double minY, double maxX, double maxY,
               const std::string& caller, const std::string& xValueName = "",
               const std::string& yValueName = "", const std::string& details = "");
// Short form with (0, 0) as the lower corner; maxX and maxY are the last allowed values, not
// sizes.
void inRange2D(int x, int y, int maxX, int maxY, const std::string& caller,
               const std::string& xValueName = "", const std::string& yValueName = "",
               const std::string& details = "");
void inRange2D(double x, double y, double maxX, double maxY, const std::string& caller,
               const std::string& xValueName = "", const std::string& yValueName = "",
               const std::string& details = "");

void nonEmpty(const std::string& value, const std::string& caller,
              const std::string& valueName = "", const std::string& details = "");

// Zero passes. An unsigned argument such as a size_t fits none of the three overloads better than
// the others, so it has to be converted by the caller.
void nonNegative(int value, const std::string& caller, const std::string& valueName = "",
                 const std::string& details = "");
void nonNegative(long value, const std::string& caller, const std::string& valueName = "",
                 const std::string& details = "");
void nonNegative(double value, const std::string& caller, const std::string& valueName = "",
                 const std::string& details = "");

void nonNegative2D(int x, int y, const std::string& caller, const std::string& xValueName = "",
                   const std::string& yValueName = "", const std::string& details = "");
void nonNegative2D(double x, double y, const std::string& caller,
                   const std::string& xValueName = "", const std::string& yValueName = "",
                   const std::string& details = "");

// Tests the pointer itself and never reads what it points to.
void nonNull(const void* value, const std::string& caller, const std::string& valueName = "",
             const std::string& details = "");

// Zero is refused, unlike in nonNegative.
void positive(int value, const std::string& caller, const std::string& valueName = "",
              const std::string& details = "");
void positive(double value, const std::string& caller, const std::string& valueName = "",
              const std::string& details = "");

// The strings are built at the call even when the condition holds, so costly details are better
// put behind a test of their own in hot loops.
void require(bool condition, const std::string& caller, const std::string& details = "");

// Builds the message and throws it; only the checks call it.
[[noreturn]] void _errorMessage(const std::string& caller, const std::string& valueName,
                                const std::string& details);

} // namespace require
