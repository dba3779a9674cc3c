# SPDX-License-Identifier: GPL-3.0-or-later
# The last step of `cmake --install`: writes down what this install wrote,
# the files and the folders it made, in install_record.txt in the build
# folder, for the uninstall script (uninstall.cmake.in). A folder counts as
# made by the install when it holds nothing but what the install wrote; one
# that was there before and empty cannot be told apart, and goes with the
# rest. An install into a staging folder (DESTDIR, as cpack's) installs
# nothing where it lists it, and leaves the record of the last real install
# alone. Runs with VELMARIN_BUILD set.
cmake_policy(VERSION 3.25)
if(NOT "$ENV{DESTDIR}" STREQUAL "")
    return()
endif()
set(_top "${CMAKE_INSTALL_PREFIX}")
set(_folders)
foreach(_file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    get_filename_component(_folder "${_file}" DIRECTORY)
    string(FIND "${_folder}" "${_top}" _at)
    while(_at EQUAL 0)
        if(_folder IN_LIST _folders)
            break()
        endif()
        list(APPEND _folders "${_folder}")
        if(_folder STREQUAL _top)
            break()
        endif()
        get_filename_component(_folder "${_folder}" DIRECTORY)
        string(FIND "${_folder}" "${_top}" _at)
    endwhile()
endforeach()
# Deepest first: a folder is the install's when everything in it is.
list(SORT _folders ORDER DESCENDING)
set(_record)
foreach(_file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    string(APPEND _record "file ${_file}\n")
endforeach()
set(_made)
foreach(_folder IN LISTS _folders)
    file(GLOB _entries LIST_DIRECTORIES true "${_folder}/*" "${_folder}/.*")
    set(_ours TRUE)
    foreach(_entry IN LISTS _entries)
        if(NOT _entry IN_LIST CMAKE_INSTALL_MANIFEST_FILES AND NOT _entry IN_LIST _made)
            set(_ours FALSE)
            break()
        endif()
    endforeach()
    if(_ours)
        list(APPEND _made "${_folder}")
        string(APPEND _record "folder ${_folder}\n")
    endif()
endforeach()
file(WRITE "${VELMARIN_BUILD}/install_record.txt" "${_record}")
