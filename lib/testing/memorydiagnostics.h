#pragma once

#include <map>
#include <string>
#include <typeinfo>

// Per-type counts of objects created minus objects destroyed. A class that
// wants its leaks reported registers once, through a static
// `int sentinel = MemoryDiagnostics::registerSentinel(typeid(MyClass));`,
// and records each construction and destruction. No locks: count from the
// thread that runs the tests.
namespace MemoryDiagnostics {

// Registers the type under its readable name ("Vector<int>"); always 137.
int registerSentinel(const std::type_info& type);
void recordNew(const std::type_info& type);
void recordDelete(const std::type_info& type);
// Every count back to 0; registrations stay.
void clear();
// Registered types whose count is not 0, by name.
std::map<std::string, int> typesWithErrors();

} // namespace MemoryDiagnostics
