# Read by cpack for each Windows package before it installs anything
# (CPACK_PROJECT_CONFIG_FILE). With LOTTOPREIS_SIGN_COMMAND in the
# environment (tools/release sets it to windows/sign.sh), the staged
# programs, the installer's uninstaller, the installer and the MSI are signed
# with it, each as it is made, so that each package holds signed programs.
# Then the packages' one date, as for the Linux packages.
if(DEFINED ENV{LOTTOPREIS_SIGN_COMMAND})
    set(_sign "$ENV{LOTTOPREIS_SIGN_COMMAND}")
    # It goes into the NSIS script as it is.
    if(NOT _sign MATCHES "^/[A-Za-z0-9/._+-]+$")
        message(FATAL_ERROR "LOTTOPREIS_SIGN_COMMAND is to be an absolute path of letters, digits and /._+-, not '${_sign}'")
    endif()
    # Before the staged files are dated (source-date.cmake appends that).
    list(APPEND CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/sign-staged.cmake)
    # makensis runs these on the uninstaller before it packs it, and on the
    # finished installer; a failure fails the package.
    string(APPEND CPACK_NSIS_DEFINES "\n!uninstfinalize '\"${_sign}\" \"%1\"' = 0\n!finalize '\"${_sign}\" \"%1\"' = 0")
endif()
include(${CPACK_LOTTOPREIS_SOURCE_DIR}/packaging/source-date.cmake)
