# SPDX-License-Identifier: GPL-3.0-or-later
# Compiles the configured Windows resource script with the MinGW resource
# compiler, reads the result back, and checks the version record and the icon.
set(res ${WORK}/velmarin.res)
execute_process(
    COMMAND ${WINDRES} --preprocessor=${PREPROCESSOR} --preprocessor-arg=-E --preprocessor-arg=-xc
            --preprocessor-arg=-DRC_INVOKED ${RC} -O res -o ${res}
    RESULT_VARIABLE rc ERROR_VARIABLE error)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "windres cannot compile ${RC}: ${error}")
endif()
execute_process(COMMAND ${WINDRES} -i ${res} -O rc OUTPUT_VARIABLE decompiled RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "windres cannot read back ${res}")
endif()

string(FIND "${decompiled}" "1 VERSIONINFO" at)
string(SUBSTRING "${decompiled}" ${at} -1 record)
# Up to the next resource (the manifest), which the decompiler heads with a comment.
string(FIND "${record}" "\n/*" next)
if(NOT next EQUAL -1)
    string(SUBSTRING "${record}" 0 ${next} record)
endif()
file(READ ${EXPECTED} expected)
string(STRIP "${record}" record)
string(STRIP "${expected}" expected)
if(NOT record STREQUAL expected)
    message(FATAL_ERROR "the version record reads back as\n${record}\ninstead of\n${expected}")
endif()

# English (United States) for every resource.
string(REGEX MATCHALL "LANGUAGE [0-9]+, [0-9]+" languages "${decompiled}")
list(REMOVE_DUPLICATES languages)
if(NOT languages STREQUAL "LANGUAGE 9, 1")
    message(FATAL_ERROR "resource languages are ${languages}, not English (United States)")
endif()

# The first icon group is ID 1 with one 32x32, 16-colour, 4-bit image, and
# its image is the .ico's, byte for byte.
if(NOT decompiled MATCHES "/\\* Type: group icon\n\n   Name: 1\\.  \\*/")
    message(FATAL_ERROR "no icon group with ID 1")
endif()
if(NOT decompiled MATCHES "\"\\\\040\\\\040\\\\020\\\\000\", 1, 4,")
    message(FATAL_ERROR "the icon group does not hold a 32x32 16-colour 4-bit image")
endif()
file(READ ${ICO} ico HEX)
string(SUBSTRING "${ico}" 44 -1 image)  # after the 6-byte header and the 16-byte entry
file(READ ${res} compiled HEX)
string(FIND "${compiled}" "${image}" found)
if(found EQUAL -1)
    message(FATAL_ERROR "the compiled resources do not hold the icon's image")
endif()
