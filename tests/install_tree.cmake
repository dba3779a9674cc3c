# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build as a distribution does (prefix /usr, into a staging
# root) and checks what lands there the way the distribution's tools do.
file(REMOVE_RECURSE ${ROOT})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${ROOT} ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr
    RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed")
endif()
set(PREFIX ${ROOT}/usr)

include(${CMAKE_CURRENT_LIST_DIR}/installed_files.cmake)
set(expected ${installed_files})
file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT installed)
list(SORT expected)
if(NOT installed STREQUAL expected)
    message(FATAL_ERROR "installed\n  ${installed}\ninstead of\n  ${expected}")
endif()

# The program links only system libraries and names no run path, in the
# build tree or installed: an empty entry would search the current folder.
foreach(program ${BUILD}/app/velmarin ${PREFIX}/bin/velmarin)
    file(READ_ELF ${program} RPATH rpath RUNPATH runpath)
    if(NOT "${rpath}${runpath}" STREQUAL "")
        message(FATAL_ERROR "${program} has the run path \"${rpath}${runpath}\"")
    endif()
endforeach()

# Each hicolor PNG is as large as the folder it is in says.
foreach(size 32 48 64 128 256)
    file(READ ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png header LIMIT 24 HEX)
    string(SUBSTRING "${header}" 32 16 dimensions)  # IHDR width and height, big-endian
    string(SUBSTRING "${dimensions}" 0 8 width)
    string(SUBSTRING "${dimensions}" 8 8 height)
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    if(NOT width EQUAL size OR NOT height EQUAL size)
        message(FATAL_ERROR "the ${size}x${size} icon is ${width}x${height}")
    endif()
endforeach()

execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${PREFIX}/share/applications/${APP_ID}.desktop
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate: ${out}")
endif()
execute_process(COMMAND ${APPSTREAMCLI} validate --pedantic --no-net ${PREFIX}/share/metainfo/${APP_ID}.metainfo.xml
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate --pedantic: ${out}")
endif()

# Each screenshot the metainfo names is one of the documentation's pictures.
file(STRINGS ${PREFIX}/share/metainfo/${APP_ID}.metainfo.xml images REGEX "<image ")
if(NOT images)
    message(FATAL_ERROR "the metainfo names no screenshot")
endif()
foreach(image IN LISTS images)
    if(NOT image MATCHES "/docs/([^/<]+)</image>" OR NOT EXISTS ${SOURCE}/docs/${CMAKE_MATCH_1})
        message(FATAL_ERROR "the metainfo's screenshot is not a picture in docs/: ${image}")
    endif()
endforeach()

file(STRINGS ${PREFIX}/share/applications/${APP_ID}.desktop icon REGEX "^Icon=")
if(NOT icon STREQUAL "Icon=${APP_ID}")
    message(FATAL_ERROR "the desktop entry names ${icon}, not the installed icon")
endif()

# A software centre's catalogue takes the application, icon and all.
file(REMOVE_RECURSE ${CATALOGUE})
execute_process(COMMAND ${APPSTREAMCLI} compose --origin=velmarin --result-root=${CATALOGUE} --print-report=full ${ROOT}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR out MATCHES "E: ")
    message(FATAL_ERROR "appstreamcli compose: ${out}")
endif()
file(GLOB catalogue_icons ${CATALOGUE}/usr/share/swcatalog/icons/velmarin/*/${APP_ID}.png)
if(NOT catalogue_icons)
    message(FATAL_ERROR "the catalogue holds no icon for ${APP_ID}:\n${out}")
endif()
