# Run by cpack after it has made the Debian package (CPACK_POST_BUILD_SCRIPTS
# of the DEB generator). CPack takes the modes of the package's ar members
# (debian-binary, control.tar.gz, data.tar.gz) from the files it wrote for
# them, which follow the umask, and has no option to fix them:
# strip-nondeterminism gives them mode 644, owner root and SOURCE_DATE_EPOCH
# as their date (the last two as CPack wrote them already).
find_program(_strip_nondeterminism strip-nondeterminism)
if(NOT _strip_nondeterminism)
    message(FATAL_ERROR "The Debian package needs strip-nondeterminism to fix its members' modes")
endif()
foreach(_package IN LISTS CPACK_PACKAGE_FILES)
    execute_process(COMMAND ${_strip_nondeterminism} --type ar --normalizers=+ar
                            --timestamp "$ENV{SOURCE_DATE_EPOCH}" "${_package}"
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endforeach()
