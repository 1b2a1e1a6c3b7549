# Read by cpack before it installs anything (from CPACK_PROJECT_CONFIG_FILE):
# the one date the packages carry, so that the same commit gives the same
# packages. It is SOURCE_DATE_EPOCH where the environment sets it (as
# distributions' builders do), else the last commit's date, else, in a
# source tree without git, the newest entry of CHANGELOG.md. CPack's
# DEB and archive generators, rpmbuild and MinGW-w64's strip (for the PE
# header of what it strips) read it from the environment.
if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
    find_program(_git git)
    set(_date "")
    if(_git AND EXISTS "${CPACK_LOTTOPREIS_SOURCE_DIR}/.git")
        execute_process(COMMAND ${_git} -C "${CPACK_LOTTOPREIS_SOURCE_DIR}" log -1 --format=%ct
                        OUTPUT_VARIABLE _date OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
    if(NOT _date MATCHES "^[0-9]+$")
        # The newest entry's heading: "## 1.0.0 (2026-12-18)", at noon in UTC
        # as the packages' changelogs have it.
        file(STRINGS "${CPACK_LOTTOPREIS_SOURCE_DIR}/CHANGELOG.md" _heading REGEX "^## " LIMIT_COUNT 1)
        string(REGEX REPLACE "^## .* \\((.*)\\)$" "\\1" _day "${_heading}")
        execute_process(COMMAND date -u -d "${_day} 12:00" +%s
                        OUTPUT_VARIABLE _date OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    endif()
    set(ENV{SOURCE_DATE_EPOCH} "${_date}")
endif()
# The zip's entries carry their dates in local time too.
set(ENV{TZ} UTC0)
# The NSIS installer, the zip and the RPM take each file's date from the
# staged file, which has its source file's (a checkout's time) or the
# build's: all get the one date once staged.
list(APPEND CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/date-staged-files.cmake)
