# SPDX-License-Identifier: GPL-3.0-or-later
# An installer for VERSION (four numbers) of PROGRAM, made in FOLDER as
# Velmarin-MAJOR.MINOR-x64.msi. Its product and package codes follow from
# what it holds (tools/make-msi.py): a rebuild of a version with the same
# program is the same package, and any other program a new one, which
# replaces what is installed. Windows lists its publisher and support link
# as the Debian package names them.
function(velmarin_add_installer target folder version program)
    velmarin_display_version(${version} _short)
    set(_msi ${folder}/Velmarin-${_short}-x64.msi)
    # wixl stamps the cabinet with the program's file time and the summary
    # with the clock: the program goes in through a copy with the build's
    # time stamp, and the summary is settled afterwards.
    set(_sign)
    if(VELMARIN_SIGN_COMMAND)
        set(_sign COMMAND ${VELMARIN_SIGN_COMMAND} ${_msi} ${VELMARIN_SIGN_ARGUMENTS})
    endif()
    # The build says how large the delivered files are (not the test's).
    set(_sizes)
    if(target STREQUAL "velmarin_installer")
        set(_sizes COMMAND ${CMAKE_COMMAND} "-DFILES=$<TARGET_FILE:velmarin>$<SEMICOLON>${_msi}"
            -P ${PROJECT_SOURCE_DIR}/cmake/print-sizes.cmake)
    endif()
    set(_staged ${CMAKE_CURRENT_BINARY_DIR}/${target})
    file(MAKE_DIRECTORY ${_staged} ${folder})
    add_custom_command(
        OUTPUT ${_msi}
        COMMAND ${CMAKE_COMMAND} -E copy ${program} ${_staged}/Velmarin.exe
        COMMAND ${CMAKE_COMMAND} -E copy ${VELMARIN_WINDOWS_ICO} ${_staged}/velmarin.ico
        COMMAND touch -d @${VELMARIN_SOURCE_DATE_EPOCH} ${_staged}/Velmarin.exe ${_staged}/velmarin.ico
        COMMAND ${VELMARIN_SYSTEM_PYTHON} ${PROJECT_SOURCE_DIR}/tools/make-msi.py ${VELMARIN_WIXL}
            ${PROJECT_SOURCE_DIR}/resources/velmarin.wxs ${_short} ${VELMARIN_UPGRADE_CODE}
            ${VELMARIN_SOURCE_DATE_EPOCH} Velmarin.exe velmarin.ico ${_msi}
            "Publisher=${VELMARIN_PUBLISHER}" "Homepage=${VELMARIN_HOMEPAGE}"
        ${_sign}
        ${_sizes}
        WORKING_DIRECTORY ${_staged}
        DEPENDS ${program} ${VELMARIN_WINDOWS_ICO} ${PROJECT_SOURCE_DIR}/resources/velmarin.wxs
            ${PROJECT_SOURCE_DIR}/tools/make-msi.py
        COMMENT "Making the installer Velmarin-${_short}-x64.msi"
        VERBATIM)
    add_custom_target(${target} ${ARGN} DEPENDS ${_msi})
    set(VELMARIN_INSTALLER_${target} ${_msi} PARENT_SCOPE)
endfunction()
