# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows program, cross-built on Debian: the static Qt that
# tools/windows-qt.sh makes from Debian's own qt6-base source (on the first
# configure, then from its cache), the host's moc, uic and rcc, the image
# generator built for the host, and Wine to run what the tests run.

set(VELMARIN_WINDOWS_QT "" CACHE PATH "A static Qt for Windows to use instead of the one tools/windows-qt.sh makes")
if(NOT VELMARIN_WINDOWS_QT)
    execute_process(COMMAND ${PROJECT_SOURCE_DIR}/tools/windows-qt.sh
        OUTPUT_VARIABLE _qt OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
        message(FATAL_ERROR "tools/windows-qt.sh could not provide the static Qt for Windows; its message is above")
    endif()
    set(VELMARIN_WINDOWS_QT ${_qt})
endif()
message(STATUS "Static Qt for Windows: ${VELMARIN_WINDOWS_QT}")
# A new configuration of Qt has a new prefix: forget where the old one was found.
if(DEFINED CACHE{_VELMARIN_QT_FOUND_IN} AND NOT _VELMARIN_QT_FOUND_IN STREQUAL VELMARIN_WINDOWS_QT)
    get_cmake_property(_cached CACHE_VARIABLES)
    foreach(_variable IN LISTS _cached)
        if(_variable MATCHES "^(Qt6|WrapOpenGL|WrapVulkan)[A-Za-z0-9_]*_DIR$")
            unset(${_variable} CACHE)
        endif()
    endforeach()
endif()
set(_VELMARIN_QT_FOUND_IN ${VELMARIN_WINDOWS_QT} CACHE INTERNAL "")
list(PREPEND CMAKE_FIND_ROOT_PATH ${VELMARIN_WINDOWS_QT})
# The host's Qt, found where its packages put it (lib/ or a multiarch lib/TRIPLET/).
set(QT_HOST_PATH /usr CACHE PATH "The host's Qt, whose moc, uic and rcc serve the cross build")
file(GLOB _host_qt_configs ${QT_HOST_PATH}/lib/cmake/Qt6/Qt6Config.cmake ${QT_HOST_PATH}/lib/*/cmake/Qt6/Qt6Config.cmake)
if(NOT _host_qt_configs)
    message(FATAL_ERROR "no host Qt 6 under ${QT_HOST_PATH}: install the Debian package qt6-base-dev (tools/install-deps.sh)")
endif()
list(GET _host_qt_configs 0 _host_qt_config)
cmake_path(GET _host_qt_config PARENT_PATH QT_HOST_PATH_CMAKE_DIR)
cmake_path(GET QT_HOST_PATH_CMAKE_DIR PARENT_PATH QT_HOST_PATH_CMAKE_DIR)

# The image generator runs during the build, so it is built for the host.
include(ExternalProject)
set(_host_imagegen ${CMAKE_BINARY_DIR}/host-imagegen/velmarin_imagegen)
ExternalProject_Add(velmarin_host_imagegen
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/tools/imagegen
    BINARY_DIR ${CMAKE_BINARY_DIR}/host-imagegen
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
    BUILD_BYPRODUCTS ${_host_imagegen}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
set(VELMARIN_IMAGEGEN ${_host_imagegen})
set(VELMARIN_IMAGEGEN_TARGET velmarin_host_imagegen)

if(BUILD_TESTING)
    # Every test of a Windows program runs under Wine, in a prefix and on an
    # X display of the test run's own (tests/windows/wine.sh).
    find_program(VELMARIN_WINE wine64 PATHS /usr/lib/wine)
    find_program(VELMARIN_XVFB Xvfb)
    find_program(VELMARIN_WIXL wixl)
    if(NOT VELMARIN_WINE OR NOT VELMARIN_XVFB)
        message(FATAL_ERROR "the Windows tests run under Wine on a private X server: install the Debian packages "
                            "wine, wine64 and xvfb (tools/install-deps.sh --windows)")
    endif()
    set(VELMARIN_WINE_DIR ${CMAKE_BINARY_DIR}/wine)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/windows/wine.sh run ${VELMARIN_WINE_DIR})
endif()
