# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds the project as a packager does, with tests off and
# every test-only tool and package hidden, and checks that the program is built.
file(REMOVE_RECURSE ${WORK})
execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -G Ninja -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_CXX_COMPILER=${CXX} -DBUILD_TESTING=OFF
        -DCMAKE_PROJECT_INCLUDE_BEFORE=${SOURCE}/tests/hide_test_tools.cmake
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "configuring without tests failed:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "building without tests failed:\n${out}")
endif()
if(NOT EXISTS ${WORK}/app/velmarin)
    message(FATAL_ERROR "building without tests made no program")
endif()
file(REMOVE_RECURSE ${WORK})
