# SPDX-License-Identifier: GPL-3.0-or-later
# Included before project() by the packager-build test: a lookup of anything
# that only the tests, the benchmarks or the Debian package need fails the
# configure, so the test proves that a build without tests asks for none of it.
set(CMAKE_DISABLE_FIND_PACKAGE_GTest ON)
set(CMAKE_DISABLE_FIND_PACKAGE_benchmark ON)
set(CMAKE_DISABLE_FIND_PACKAGE_Qt6Test ON)

set(_velmarin_test_tools
    x86_64-w64-mingw32-windres desktop-file-validate appstreamcli dpkg-deb dpkg-buildpackage lintian
    hardening-check clang-format python3 Xvfb openbox wine wixl msiinfo)
function(find_program variable)
    foreach(argument IN LISTS ARGN)
        if(argument IN_LIST _velmarin_test_tools)
            message(FATAL_ERROR "a build without tests looked up ${argument}")
        endif()
    endforeach()
    _find_program(${ARGV})
endfunction()
