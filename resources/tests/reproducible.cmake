# SPDX-License-Identifier: GPL-3.0-or-later
# Draws an image again and compares it byte for byte with the one the build made.
execute_process(COMMAND ${GENERATOR} ${FORMAT} ${SOURCE} ${AGAIN} ${EXTRA} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the generator failed on ${SOURCE}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${AGAIN} ${BUILT} RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
    message(FATAL_ERROR "${BUILT} differs from what the generator makes of ${SOURCE}")
endif()
