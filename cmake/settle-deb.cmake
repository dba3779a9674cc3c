# SPDX-License-Identifier: GPL-3.0-or-later
# Run by cpack after it has made the package: cpack gives each member of the
# .deb's ar archive the mode its temporary file got from the umask, where
# dpkg-deb always writes 100644. The mode field is rewritten in place, so
# that the umask of whoever builds leaves no trace in the package.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    file(SIZE ${package} size)
    set(offset 8)  # after "!<arch>\n"
    while(offset LESS size)
        # A member's header: name 16, date 12, owner 6, group 6, mode 8, size 10, end 2.
        math(EXPR mode_at "${offset} + 40")
        math(EXPR size_at "${offset} + 48")
        file(READ ${package} mode OFFSET ${mode_at} LIMIT 8)
        file(READ ${package} member_size OFFSET ${size_at} LIMIT 10)
        string(STRIP "${member_size}" member_size)
        if(NOT mode STREQUAL "100644  ")
            execute_process(COMMAND sh -c "printf '100644  ' | dd of=\"$0\" bs=1 seek=$1 conv=notrunc status=none"
                ${package} ${mode_at} RESULT_VARIABLE rc)
            if(NOT rc EQUAL 0)
                message(FATAL_ERROR "cannot rewrite the member modes of ${package}")
            endif()
        endif()
        math(EXPR offset "${offset} + 60 + ${member_size} + ${member_size} % 2")
    endwhile()
endforeach()
