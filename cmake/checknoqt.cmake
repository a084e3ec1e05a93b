# Fails when one of the executables needs a Qt library, directly or through another library.
# Usage: cmake -DEXECUTABLES=<a;b;...> [-DCMAKE_OBJDUMP=<objdump>] -P checknoqt.cmake
file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES ${EXECUTABLES}
    RESOLVED_DEPENDENCIES_VAR resolved
    UNRESOLVED_DEPENDENCIES_VAR unresolved)
set(qt ${resolved} ${unresolved})
list(FILTER qt INCLUDE REGEX "(^|/)libQt")
if(qt)
    message(FATAL_ERROR "These programs need Qt (${qt}): ${EXECUTABLES}")
endif()
message(STATUS "No Qt library needed by: ${EXECUTABLES}")
