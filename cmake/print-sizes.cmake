# SPDX-License-Identifier: GPL-3.0-or-later
# Says how large the files the build delivers are, each time it makes them.
foreach(file IN LISTS FILES)
    file(SIZE ${file} size)
    cmake_path(GET file FILENAME name)
    message(NOTICE "${name}: ${size} bytes")
endforeach()
