# Installs the library for programs of one's own: the static libraries, the public headers
# under include/tolvane/, the results page's style sheet under share/tolvane/testing/, a CMake
# package (find_package(Tolvane)) and a pkg-config file.
# Programs inside this tree get the same Tolvane:: names, so one starter project builds both ways.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(TOLVANE_INSTALL_TARGETS)
set(TOLVANE_PC_LIBS)

# Installs <target> as Tolvane::<name>. Call from the top layer down: the order is the link order.
function(tolvane_export target name)
    set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
    add_library(Tolvane::${name} ALIAS ${target})
    set(TOLVANE_INSTALL_TARGETS ${TOLVANE_INSTALL_TARGETS} ${target} PARENT_SCOPE)
    set(TOLVANE_PC_LIBS "${TOLVANE_PC_LIBS} -l${target}" PARENT_SCOPE)
endfunction()

tolvane_export(tolvane_main main)
tolvane_export(tolvane tolvane)
tolvane_export(tolvane_core core)

set(TOLVANE_INCLUDE_DIR "${CMAKE_INSTALL_INCLUDEDIR}/tolvane")
set(TOLVANE_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/Tolvane")
set(TOLVANE_STYLE_SHEET "${CMAKE_INSTALL_DATADIR}/tolvane/testing/styles.css")

install(TARGETS ${TOLVANE_INSTALL_TARGETS} EXPORT TolvaneTargets
    ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}"
    INCLUDES DESTINATION "${TOLVANE_INCLUDE_DIR}")
# Every header but private/ (start-up, entry point, version): nothing public includes those.
# The icons are compiled into the library, so no resource file is needed at run time.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/lib/" DESTINATION "${TOLVANE_INCLUDE_DIR}"
    FILES_MATCHING PATTERN "*.h"
    PATTERN private EXCLUDE
    PATTERN resources EXCLUDE)

# The library carries the sheet compiled in; a copy in testing/ of a program's working folder takes
# its place, and this one is the start of such a copy (Tolvane_STYLE_SHEET names it).
get_filename_component(style_sheet_dir "${TOLVANE_STYLE_SHEET}" DIRECTORY)
install(FILES "${PROJECT_SOURCE_DIR}/lib/testing/styles.css" DESTINATION "${style_sheet_dir}")

install(EXPORT TolvaneTargets NAMESPACE Tolvane:: DESTINATION "${TOLVANE_CMAKE_DIR}")
configure_package_config_file("${CMAKE_CURRENT_LIST_DIR}/TolvaneConfig.cmake.in"
    "${PROJECT_BINARY_DIR}/package/TolvaneConfig.cmake"
    INSTALL_DESTINATION "${TOLVANE_CMAKE_DIR}"
    PATH_VARS TOLVANE_STYLE_SHEET)
write_basic_package_version_file("${PROJECT_BINARY_DIR}/package/TolvaneConfigVersion.cmake"
    COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/package/TolvaneConfig.cmake"
    "${PROJECT_BINARY_DIR}/package/TolvaneConfigVersion.cmake"
    DESTINATION "${TOLVANE_CMAKE_DIR}")

# The system libraries the library links: threads and the dynamic loader's.
set(TOLVANE_PC_SYSTEM_LIBS "-pthread")
foreach(library IN LISTS CMAKE_DL_LIBS)
    string(APPEND TOLVANE_PC_SYSTEM_LIBS " -l${library}")
endforeach()
# The prefix is found from the file's own folder, so an install under any --prefix works.
file(RELATIVE_PATH TOLVANE_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
string(REGEX REPLACE "/$" "" TOLVANE_PC_TO_PREFIX "${TOLVANE_PC_TO_PREFIX}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/tolvane.pc.in" "${PROJECT_BINARY_DIR}/package/tolvane.pc"
    @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/package/tolvane.pc"
    DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")

# Inside the tree find_package(Tolvane) finds the aliases above.
file(WRITE "${PROJECT_BINARY_DIR}/in-tree/TolvaneConfig.cmake"
    "# The Tolvane:: targets are defined by the build that includes this project.\n"
    "set(Tolvane_STYLE_SHEET \"${PROJECT_SOURCE_DIR}/lib/testing/styles.css\")\n")
set(Tolvane_DIR "${PROJECT_BINARY_DIR}/in-tree")
