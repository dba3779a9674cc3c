# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package and checks its files and its dependencies.
cmake_minimum_required(VERSION 3.25)
# Once under each umask that builders have: the package must not tell them apart.
set(debs)
foreach(umask 0022 0002)
    set(out_dir ${WORK}/umask-${umask})
    file(REMOVE_RECURSE ${out_dir})
    execute_process(COMMAND sh -c "umask ${umask} && exec \"$0\" \"$@\"" ${CPACK} -G DEB --config ${CONFIG} -B ${out_dir}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "cpack under umask ${umask} failed: ${out}")
    endif()
    file(GLOB deb ${out_dir}/*.deb)
    list(LENGTH deb count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "expected one .deb in ${out_dir}, found ${count}")
    endif()
    execute_process(COMMAND ${DPKG_DEB} -c ${deb} OUTPUT_VARIABLE listing)
    string(REGEX MATCHALL "(^|\n)d[^\n]*" folders "${listing}")
    foreach(folder IN LISTS folders)
        string(STRIP "${folder}" folder)
        if(NOT folder MATCHES "^drwxr-xr-x root/root ")
            message(FATAL_ERROR "under umask ${umask} the package has the folder\n  ${folder}\nnot 0755 root/root")
        endif()
    endforeach()
    list(APPEND debs ${deb})
endforeach()
list(GET debs 0 deb)
list(GET debs 1 other)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${deb} ${other} RESULT_VARIABLE differ)
if(differ)
    message(FATAL_ERROR "the packages built under umask 0022 and 0002 differ: ${deb} ${other}")
endif()

execute_process(COMMAND ${DPKG_DEB} -f ${deb} Package Version Depends OUTPUT_VARIABLE fields)
foreach(needed "Package: velmarin" "Version: 1.00" "libqt6widgets6" "libqt6gui6" "libstdc++6" "fonts-liberation")
    string(FIND "${fields}" "${needed}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the package lacks ${needed}:\n${fields}")
    endif()
endforeach()

execute_process(COMMAND ${DPKG_DEB} -c ${deb} OUTPUT_VARIABLE listing)
include(${CMAKE_CURRENT_LIST_DIR}/installed_files.cmake)
foreach(file IN LISTS installed_files)
    string(FIND "${listing}" "./usr/${file}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the package lacks ${file}:\n${listing}")
    endif()
endforeach()

if(NOT LINTIAN)
    return()
endif()

# lintian as a distribution runs it: no error and no warning, and of the
# informational and pedantic tags only these, each for its reason.
set(allowed_tags
    # CPack strips with plain strip, which keeps the .comment section the
    # compiler's start files bring; dh_strip, which Debian's own packages
    # go through, removes it.
    binary-has-unneeded-section)
execute_process(COMMAND ${LINTIAN} -EvIL +pedantic ${deb} OUTPUT_VARIABLE report ERROR_VARIABLE errors RESULT_VARIABLE rc)
string(REGEX MATCHALL "(^|\n)[EWIPX]: velmarin[^:]*: [a-z0-9-]+" tags "${report}")
# The compiler writes a long literal in 16-byte pieces, and lintian reads a
# piece that ends inside a word ("abov" of "above") as a misspelling: a
# spelling report passes only where the word it names starts its correction.
string(REGEX MATCHALL "spelling-error-in-binary [^ \n]+ [^ \n]+" spellings "${report}")
set(cut_words_only TRUE)
foreach(spelling IN LISTS spellings)
    string(REGEX REPLACE "^spelling-error-in-binary ([^ ]+) ([^ ]+)$" "\\1;\\2" words "${spelling}")
    list(GET words 0 found)
    list(GET words 1 meant)
    string(FIND "${meant}" "${found}" at)
    if(NOT at EQUAL 0)
        set(cut_words_only FALSE)
    endif()
endforeach()
foreach(line IN LISTS tags)
    string(STRIP "${line}" line)
    string(REGEX REPLACE "^([EWIPX]): [^:]+: ([a-z0-9-]+)$" "\\1;\\2" parts "${line}")
    list(GET parts 0 level)
    list(GET parts 1 tag)
    if(tag STREQUAL "spelling-error-in-binary" AND level STREQUAL "I" AND cut_words_only)
        continue()
    endif()
    if(level MATCHES "[EW]" OR NOT tag IN_LIST allowed_tags)
        message(FATAL_ERROR "lintian reports ${line}:\n${report}")
    endif()
endforeach()
if(NOT rc EQUAL 0 AND tags STREQUAL "")
    message(FATAL_ERROR "lintian failed: ${errors}")
endif()

# The binary as hardening-check sees it: PIE, stack protector, read-only
# relocations and immediate binding. Its FORTIFY check cannot see what the
# build does: FORTIFY replaces only calls to the C library's own string
# functions, while C++ code copies through the compiler's built-ins, so the
# binary imports no checked function for it to find; the compiler's command
# lines must show the flag instead. Control-flow protection is not claimed:
# its property note needs every object linked to carry it, which the C run
# time's start files of Debian 12 do not.
set(root ${WORK}/root)
execute_process(COMMAND ${DPKG_DEB} -x ${deb} ${root} RESULT_VARIABLE rc)
execute_process(COMMAND ${HARDENING_CHECK} --nofortify --nocfprotection ${root}/usr/bin/velmarin
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "hardening-check:\n${out}")
endif()
file(READ ${COMPILE_COMMANDS} commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
    string(JSON command GET "${commands}" ${i} command)
    foreach(flag -D_FORTIFY_SOURCE=3 -fstack-protector-strong -fstack-clash-protection)
        string(FIND "${command}" " ${flag}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "compiled without ${flag}: ${command}")
        endif()
    endforeach()
endforeach()
