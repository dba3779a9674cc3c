# SPDX-License-Identifier: GPL-3.0-or-later
# Every C++ source and header as clang-format, with the project's
# .clang-format, would leave it.
file(GLOB_RECURSE sources RELATIVE ${SOURCE}
    ${SOURCE}/app/*.cpp ${SOURCE}/app/*.h ${SOURCE}/bench/*.cpp ${SOURCE}/bench/*.h
    ${SOURCE}/core/*.cpp ${SOURCE}/core/*.h ${SOURCE}/resources/*.cpp ${SOURCE}/resources/*.h
    ${SOURCE}/tests/*.cpp ${SOURCE}/tests/*.h ${SOURCE}/tools/*.cpp ${SOURCE}/tools/*.h
    ${SOURCE}/ui/*.cpp ${SOURCE}/ui/*.h)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources}
    WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE rc ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "sources not laid out as .clang-format says (clang-format -i FILE lays them out):\n${out}")
endif()
