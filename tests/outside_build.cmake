# SPDX-License-Identifier: GPL-3.0-or-later
# Configures the project in a folder outside its sources, with every part
# built (tests and benchmarks), and asks the build tool for its plan: rules
# that clash only show in such a folder.
string(RANDOM LENGTH 8 suffix)
set(work $ENV{TMPDIR})
if(NOT work)
    set(work /tmp)
endif()
set(work ${work}/velmarin-outside-${suffix})
execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${work} -G Ninja -DCMAKE_CXX_COMPILER=${CXX}
        -DVELMARIN_BUILD_BENCHMARKS=ON -DBUILD_TESTING=ON
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${work} -- -n RESULT_VARIABLE rc OUTPUT_VARIABLE out
        ERROR_VARIABLE out)
endif()
file(REMOVE_RECURSE ${work})
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "a build outside the sources does not hold together:\n${out}")
endif()
