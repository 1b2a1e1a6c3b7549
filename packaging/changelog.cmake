# Reads CHANGELOG.md, the one changelog every package's notes are made from:
# a heading "## VERSION (YYYY-MM-DD)" for each version, the newest first,
# then its items, each "- " and its wrapped lines indented by two. Gives
# LOTTOPREIS_RELEASES, the versions newest first, and for each version V
# LOTTOPREIS_RELEASE_<V>_DATE and LOTTOPREIS_RELEASE_<V>_NOTES (its item
# lines as written). A version without an entry would ship with notes for
# another, so the build stops there.
set(_changelog ${CMAKE_CURRENT_LIST_DIR}/../CHANGELOG.md)
cmake_path(NORMAL_PATH _changelog)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_changelog})
file(READ ${_changelog} _text)
set(LOTTOPREIS_RELEASES "")
set(_rest "${_text}")
while(_rest MATCHES "\n## ([^\n]*)\n(.*)$")
    set(_heading "${CMAKE_MATCH_1}")
    set(_rest "\n${CMAKE_MATCH_2}")
    if(NOT _heading MATCHES "^([0-9]+\\.[0-9]+\\.[0-9]+) \\(([0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9])\\)$")
        message(FATAL_ERROR "CHANGELOG.md: '## ${_heading}' is not '## VERSION (YYYY-MM-DD)'")
    endif()
    set(_version ${CMAKE_MATCH_1})
    set(LOTTOPREIS_RELEASE_${_version}_DATE ${CMAKE_MATCH_2})
    string(FIND "${_rest}" "\n## " _end)
    string(SUBSTRING "${_rest}" 0 ${_end} _notes)
    string(STRIP "${_notes}" _notes)
    if(NOT _notes MATCHES "^- ")
        message(FATAL_ERROR "CHANGELOG.md: version ${_version} has no items")
    endif()
    set(LOTTOPREIS_RELEASE_${_version}_NOTES "${_notes}")
    list(APPEND LOTTOPREIS_RELEASES ${_version})
endwhile()
list(FIND LOTTOPREIS_RELEASES "${PROJECT_VERSION}" _at)
if(NOT _at EQUAL 0)
    message(FATAL_ERROR "CHANGELOG.md has no entry for version ${PROJECT_VERSION} at its top")
endif()
