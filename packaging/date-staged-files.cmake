# Run by cpack once it has installed the files into its staging folder, before
# it makes a package (CPACK_PRE_BUILD_SCRIPTS, see source-date.cmake): dates
# every staged file and folder by SOURCE_DATE_EPOCH.
execute_process(COMMAND find "${CPACK_TEMPORARY_DIRECTORY}" -depth -exec touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" {} +
                COMMAND_ERROR_IS_FATAL ANY)
