# Run by cpack once it has installed the files into its staging folder, before
# it makes a package (CPACK_PRE_BUILD_SCRIPTS). CPack lists the files of the
# installer, and of the uninstaller's deletions, and the zip's members, in the
# order the file system lists a folder, which differs between file systems.
# For the installer this names every file, folder by folder, in the lexical
# order file(GLOB_RECURSE) gives, so that it is the same wherever it is made;
# the zip's members are sorted after it is made (packaging/package-members.cmake).
if(CPACK_GENERATOR STREQUAL "NSIS")
    file(GLOB_RECURSE _files LIST_DIRECTORIES false RELATIVE "${CPACK_TEMPORARY_DIRECTORY}"
         "${CPACK_TEMPORARY_DIRECTORY}/*")
    # The template's SetOutPath "$INSTDIR" comes first.
    set(CPACK_NSIS_FULL_INSTALL "")
    set(CPACK_NSIS_DELETE_FILES "")
    set(CPACK_NSIS_DELETE_DIRECTORIES "")
    set(_folders "")
    set(_folder "")
    foreach(_file IN LISTS _files)
        string(REPLACE "/" "\\" _source "${_file}")
        cmake_path(GET _file PARENT_PATH _parent)
        if(NOT _parent STREQUAL _folder)
            set(_folder "${_parent}")
            string(REPLACE "/" "\\" _out "$INSTDIR/${_folder}")
            string(REGEX REPLACE "[\\]$" "" _out "${_out}")
            string(APPEND CPACK_NSIS_FULL_INSTALL "SetOutPath \"${_out}\"\n  ")
            list(APPEND _folders "${_out}")
        endif()
        string(APPEND CPACK_NSIS_FULL_INSTALL "File \"\${INST_DIR}\\${_source}\"\n  ")
        string(APPEND CPACK_NSIS_DELETE_FILES "  Delete \"$INSTDIR\\${_source}\"\n")
    endforeach()
    # Where "File /r" would have left it, for the commands after it.
    string(APPEND CPACK_NSIS_FULL_INSTALL "SetOutPath \"$INSTDIR\"")
    # Inner folders before the folders they are in.
    list(REMOVE_DUPLICATES _folders)
    list(SORT _folders ORDER DESCENDING)
    list(REMOVE_ITEM _folders "$INSTDIR")
    foreach(_out IN LISTS _folders)
        string(APPEND CPACK_NSIS_DELETE_DIRECTORIES "  RMDir \"${_out}\"\n")
    endforeach()
endif()
