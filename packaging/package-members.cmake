# Run by cpack after it has made a Debian package or a zip
# (CPACK_POST_BUILD_SCRIPTS), where CPack has no option for what this mends
# with strip-nondeterminism:
# - the modes of a Debian package's ar members (debian-binary,
#   control.tar.gz, data.tar.gz), which CPack takes from the files it wrote
#   for them and so from the umask: mode 644, owner root and
#   SOURCE_DATE_EPOCH as their date (the last two as CPack wrote them);
# - the order of a zip's members, which CPack writes in the order the file
#   system lists each folder: sorted by name, SOURCE_DATE_EPOCH kept as their
#   date.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(_type --type ar --normalizers=+ar)
elseif(CPACK_GENERATOR STREQUAL "ZIP")
    set(_type --type zip)
else()
    return()
endif()
find_program(_strip_nondeterminism strip-nondeterminism)
if(NOT _strip_nondeterminism)
    message(FATAL_ERROR "The ${CPACK_GENERATOR} package needs strip-nondeterminism to be the same wherever it is made")
endif()
foreach(_package IN LISTS CPACK_PACKAGE_FILES)
    execute_process(COMMAND ${_strip_nondeterminism} ${_type} --timestamp "$ENV{SOURCE_DATE_EPOCH}" "${_package}"
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endforeach()
