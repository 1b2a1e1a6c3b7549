# Run by cpack after it has installed the files into its staging folder and
# before it makes a package (CPACK_PRE_BUILD_SCRIPTS): dates the package by
# the source, not by the clock, so that the same commit gives the same
# package. The date is SOURCE_DATE_EPOCH where the environment sets it (as
# distributions' builders do), else the last commit's date, else, in a
# source tree without git, the newest entry of the Debian changelog.
# Every staged file and folder gets that date, which the NSIS installer, the
# zip and the RPM take from the files (a checkout dates them by the time of
# the checkout); the DEB generator and rpmbuild read SOURCE_DATE_EPOCH.
if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
    find_program(_git git)
    set(_date "")
    if(_git AND EXISTS "${CPACK_LOTTOPREIS_SOURCE_DIR}/.git")
        execute_process(COMMAND ${_git} -C "${CPACK_LOTTOPREIS_SOURCE_DIR}" log -1 --format=%ct
                        OUTPUT_VARIABLE _date OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
    if(NOT _date MATCHES "^[0-9]+$")
        # The trailer line of the newest entry: " -- Name <address>  Fri, 18 Dec 2026 12:00:00 +0000".
        file(STRINGS "${CPACK_LOTTOPREIS_SOURCE_DIR}/packaging/debian/changelog" _trailer
             REGEX "^ -- .*>  " LIMIT_COUNT 1)
        string(REGEX REPLACE "^ -- .*>  " "" _trailer "${_trailer}")
        execute_process(COMMAND date -u -d "${_trailer}" +%s
                        OUTPUT_VARIABLE _date OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    endif()
    set(ENV{SOURCE_DATE_EPOCH} "${_date}")
endif()
execute_process(COMMAND find "${CPACK_TEMPORARY_DIRECTORY}" -depth -exec touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" {} +
                COMMAND_ERROR_IS_FATAL ANY)
