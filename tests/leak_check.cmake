# SPDX-License-Identifier: GPL-3.0-or-later
# Runs PROGRAM, which leaks on purpose in the project's own code, with the
# environment's LSAN_OPTIONS (the project's suppressions): LeakSanitizer must
# report the leak, in leak_on_purpose, and the program must fail.
execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(status EQUAL 0)
    message(FATAL_ERROR "a leak in the project's code was not reported:\n${err}")
endif()
if(NOT err MATCHES "detected memory leaks" OR NOT err MATCHES "leak_on_purpose")
    message(FATAL_ERROR "the program failed, but not for its leak (status ${status}):\n${err}")
endif()
if(NOT "$ENV{LSAN_OPTIONS}" MATCHES "suppressions=")
    message(FATAL_ERROR "LSAN_OPTIONS names no suppressions: $ENV{LSAN_OPTIONS}")
endif()
message(STATUS "the leak was reported, with the suppressions in effect")
