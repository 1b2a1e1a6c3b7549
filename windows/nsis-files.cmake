# Run by cpack once it has installed the files into its staging folder, before
# it makes a package (CPACK_PRE_BUILD_SCRIPTS). The installer's default
# "File /r" packs a folder in the order the file system lists it, which
# differs between file systems; this names every file instead, in the
# lexical order file(GLOB_RECURSE) gives, so that the installer is the same
# wherever it is made.
if(CPACK_GENERATOR STREQUAL "NSIS")
    file(GLOB_RECURSE _files LIST_DIRECTORIES false RELATIVE "${CPACK_TEMPORARY_DIRECTORY}"
         "${CPACK_TEMPORARY_DIRECTORY}/*")
    # The template's SetOutPath "$INSTDIR" comes first.
    set(CPACK_NSIS_FULL_INSTALL "")
    set(_folder "")
    foreach(_file IN LISTS _files)
        cmake_path(GET _file PARENT_PATH _parent)
        if(NOT _parent STREQUAL _folder)
            set(_folder "${_parent}")
            string(REPLACE "/" "\\" _out "$INSTDIR/${_folder}")
            string(REGEX REPLACE "[\\]$" "" _out "${_out}")
            string(APPEND CPACK_NSIS_FULL_INSTALL "SetOutPath \"${_out}\"\n  ")
        endif()
        string(REPLACE "/" "\\" _source "${_file}")
        string(APPEND CPACK_NSIS_FULL_INSTALL "File \"\${INST_DIR}\\${_source}\"\n  ")
    endforeach()
    # Where "File /r" would have left it, for the commands after it.
    string(APPEND CPACK_NSIS_FULL_INSTALL "SetOutPath \"$INSTDIR\"")
endif()
