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

# Qt is built with every function and datum in a section of its own; the
# program is too, and its link drops what nothing reaches.
add_compile_options(-ffunction-sections -fdata-sections)
add_link_options(-Wl,--gc-sections)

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
    find_program(VELMARIN_WINE NAMES wine64 wine PATHS /usr/lib/wine)
    find_program(VELMARIN_XVFB Xvfb)
    find_program(VELMARIN_WIXL wixl)
    if(NOT VELMARIN_WINE OR NOT VELMARIN_XVFB)
        message(FATAL_ERROR "the Windows tests run under Wine on a private X server: install the Debian packages "
                            "wine, wine64 and xvfb (tools/install-deps.sh --windows)")
    endif()
    set(VELMARIN_WINE_DIR ${CMAKE_BINARY_DIR}/wine)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/windows/wine.sh run ${VELMARIN_WINE_DIR})
endif()

# Signing. With a certificate, Velmarin.exe is signed as it is linked (so
# that the installer takes the signed program) and the installer once it is
# made, both with SHA-256 (tools/sign-windows.sh). A password for the key or
# the bundle is read from VELMARIN_SIGN_PASSWORD when the build runs.
# Each may also come from the environment variable of the same name, which,
# where it is set, is read at every configure, not only the first.
set(VELMARIN_SIGN_CERT "" CACHE FILEPATH "Authenticode certificate (PEM) that signs Velmarin.exe and the installer")
set(VELMARIN_SIGN_KEY "" CACHE FILEPATH "The certificate's private key (PEM)")
set(VELMARIN_SIGN_PKCS12 "" CACHE FILEPATH "Instead of the two: a PKCS#12 bundle of certificate and key")
set(VELMARIN_SIGN_TIMESTAMP_URL "" CACHE STRING "An RFC 3161 time-stamp server for the signatures (optional)")
foreach(_variable VELMARIN_SIGN_CERT VELMARIN_SIGN_KEY VELMARIN_SIGN_PKCS12 VELMARIN_SIGN_TIMESTAMP_URL)
    if(DEFINED ENV{${_variable}})
        set_property(CACHE ${_variable} PROPERTY VALUE "$ENV{${_variable}}")
    endif()
endforeach()
set(VELMARIN_SIGN_COMMAND)
if(VELMARIN_SIGN_PKCS12)
    set(_credentials --pkcs12 ${VELMARIN_SIGN_PKCS12})
elseif(VELMARIN_SIGN_CERT AND VELMARIN_SIGN_KEY)
    set(_credentials --certs ${VELMARIN_SIGN_CERT} --key ${VELMARIN_SIGN_KEY})
elseif(VELMARIN_SIGN_CERT OR VELMARIN_SIGN_KEY)
    message(FATAL_ERROR "signing needs both VELMARIN_SIGN_CERT and VELMARIN_SIGN_KEY (or VELMARIN_SIGN_PKCS12)")
endif()
if(_credentials)
    find_program(VELMARIN_OSSLSIGNCODE osslsigncode)
    if(NOT VELMARIN_OSSLSIGNCODE)
        message(FATAL_ERROR "signing needs osslsigncode: install the Debian package osslsigncode")
    endif()
    # The signing time is the build's time stamp, as every other.
    set(VELMARIN_SIGN_COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${VELMARIN_SOURCE_DATE_EPOCH}
        ${PROJECT_SOURCE_DIR}/tools/sign-windows.sh)
    set(VELMARIN_SIGN_ARGUMENTS ${_credentials})
    if(VELMARIN_SIGN_TIMESTAMP_URL)
        list(APPEND VELMARIN_SIGN_ARGUMENTS --timestamp ${VELMARIN_SIGN_TIMESTAMP_URL})
    endif()
    list(JOIN _credentials " " _shown)
    message(STATUS "Velmarin.exe and the installer are signed (${_shown})")
else()
    message(STATUS "Velmarin.exe and the installer are not signed: give -DVELMARIN_SIGN_CERT=... and "
                   "-DVELMARIN_SIGN_KEY=..., or -DVELMARIN_SIGN_PKCS12=..., to sign them")
endif()
