# SPDX-License-Identifier: GPL-3.0-or-later
# The same commit gives the same bytes: every time stamp the build writes
# (rcc's resource tree, the Windows linker's header, the installer, the
# Debian package) is SOURCE_DATE_EPOCH, taken from the environment when it is
# set there and otherwise from the newest entry of debian/changelog, where
# the release's version and date are written once. Folders are installed
# 0755 whatever the umask.

# The newest entry: "velmarin (1.00) unstable; ..." and its trailer line
# " -- Name <address>  Mon, 21 Dec 2026 12:00:00 +0000".
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog _entry_heads REGEX "^velmarin \\(")
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog _entry_dates REGEX "^ -- ")
list(GET _entry_heads 0 _head)
list(GET _entry_dates 0 _trailer)
string(REGEX REPLACE "^velmarin \\(([^)]+)\\).*" "\\1" VELMARIN_CHANGELOG_VERSION "${_head}")
if(NOT VELMARIN_CHANGELOG_VERSION STREQUAL VELMARIN_DISPLAY_VERSION)
    message(FATAL_ERROR "debian/changelog's newest entry is ${VELMARIN_CHANGELOG_VERSION}, the project's version "
                        "${VELMARIN_DISPLAY_VERSION}: add an entry for the release")
endif()
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/debian/changelog)

# Seconds since 1970 of an RFC 2822 date, in CMake's own arithmetic so that
# no host tool is needed (days from the civil date, after H. Hinnant).
function(velmarin_rfc2822_seconds date out)
    set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    if(NOT date MATCHES "([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([-+])([0-9][0-9])([0-9][0-9])$")
        message(FATAL_ERROR "cannot read the date \"${date}\" of debian/changelog's newest entry")
    endif()
    set(fields ${CMAKE_MATCH_1} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4} ${CMAKE_MATCH_5} ${CMAKE_MATCH_6}
        ${CMAKE_MATCH_8} ${CMAKE_MATCH_9})
    set(sign ${CMAKE_MATCH_7})
    list(FIND _months ${CMAKE_MATCH_2} m)
    math(EXPR m "${m} + 1")
    # Leading zeros off, so that no field reads as octal.
    list(TRANSFORM fields REPLACE "^0+([0-9])" "\\1")
    list(POP_FRONT fields d y hours minutes secs offset_hours offset_minutes)
    math(EXPR clock "${hours} * 3600 + ${minutes} * 60 + ${secs}")
    math(EXPR offset "${offset_hours} * 3600 + ${offset_minutes} * 60")
    if(sign STREQUAL "-")
        math(EXPR offset "0 - ${offset}")
    endif()
    if(m LESS_EQUAL 2)
        math(EXPR y "${y} - 1")
        math(EXPR shifted "${m} + 9")
    else()
        math(EXPR shifted "${m} - 3")
    endif()
    math(EXPR era "${y} / 400")
    math(EXPR yoe "${y} - ${era} * 400")
    math(EXPR doy "(153 * ${shifted} + 2) / 5 + ${d} - 1")
    math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
    math(EXPR days "${era} * 146097 + ${doe} - 719468")
    math(EXPR seconds "${days} * 86400 + ${clock} - (${offset})")
    set(${out} ${seconds} PARENT_SCOPE)
endfunction()

if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(VELMARIN_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
    string(REGEX REPLACE "^.*>  " "" _date "${_trailer}")
    velmarin_rfc2822_seconds("${_date}" VELMARIN_SOURCE_DATE_EPOCH)
endif()
message(STATUS "Time stamps of the build: SOURCE_DATE_EPOCH=${VELMARIN_SOURCE_DATE_EPOCH}")

# Every rule the build runs (custom commands, rcc among them, and links)
# sees it, whatever the environment the build itself is started in.
set(_with_epoch ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${VELMARIN_SOURCE_DATE_EPOCH})
list(JOIN _with_epoch " " _with_epoch)
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM "${_with_epoch}")
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${_with_epoch}")

# cpack reads this file when it starts, before it stamps the package.
set(VELMARIN_CPACK_EPOCH_FILE ${PROJECT_BINARY_DIR}/CPackEpoch.cmake)
file(CONFIGURE OUTPUT ${VELMARIN_CPACK_EPOCH_FILE} CONTENT [=[
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} @VELMARIN_SOURCE_DATE_EPOCH@)
endif()
]=] @ONLY)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
