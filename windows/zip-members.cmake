# Run by cpack after it has made the zip (CPACK_POST_BUILD_SCRIPTS). CPack
# writes its members in the order the file system lists each folder, and has
# no option to sort them: strip-nondeterminism sorts them by name, keeping
# SOURCE_DATE_EPOCH as their date.
if(CPACK_GENERATOR STREQUAL "ZIP")
    find_program(_strip_nondeterminism strip-nondeterminism)
    if(NOT _strip_nondeterminism)
        message(FATAL_ERROR "The zip needs strip-nondeterminism to sort its members")
    endif()
    foreach(_package IN LISTS CPACK_PACKAGE_FILES)
        execute_process(COMMAND ${_strip_nondeterminism} --type zip --timestamp "$ENV{SOURCE_DATE_EPOCH}" "${_package}"
                        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
endif()
