# Cross-compiles for 64-bit Windows with the Qt kit that tools/setup-debian
# --windows builds into the cache, and runs what is built under Wine.
if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(_lottopreis_kit "$ENV{XDG_CACHE_HOME}/lottopreis/qt6-windows")
else()
    set(_lottopreis_kit "$ENV{HOME}/.cache/lottopreis/qt6-windows")
endif()
# The kit is Debian 13's Qt 6.8, built on Debian 13; Debian 12 builds the
# Windows program in Debian 13's tree (tools/test --windows), and an older
# kit of Qt 6.4 its set-up once built here stays unused.
if(NOT EXISTS "${_lottopreis_kit}/lib/cmake/Qt6/qt.toolchain.cmake")
    message(FATAL_ERROR "No Qt kit for Windows in ${_lottopreis_kit}: run tools/setup-debian --windows "
                        "on Debian 13; on Debian 12, tools/test --windows builds the Windows program in Debian 13's tree")
endif()
file(STRINGS "${_lottopreis_kit}/lottopreis-stamp" _lottopreis_stamp LIMIT_COUNT 1)
if(NOT _lottopreis_stamp MATCHES "^6\\.8\\.")
    message(FATAL_ERROR "The Qt kit for Windows in ${_lottopreis_kit} is not Debian 13's Qt 6.8 but '${_lottopreis_stamp}': "
                        "on Debian 12, tools/test --windows builds the Windows program in Debian 13's tree")
endif()
# Qt's own toolchain file, which loads the MinGW-w64 one the kit was built with.
include("${_lottopreis_kit}/lib/cmake/Qt6/qt.toolchain.cmake")

# The tests run in Wine prefixes of the build tree, with the kit's and the
# compiler's DLLs on WINEPATH.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE _lottopreis_libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
                OUTPUT_VARIABLE _lottopreis_winpthread OUTPUT_STRIP_TRAILING_WHITESPACE)
cmake_path(GET _lottopreis_libstdcxx PARENT_PATH _lottopreis_gcc_dlls)
cmake_path(GET _lottopreis_winpthread PARENT_PATH _lottopreis_mingw_dlls)
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine.sh;${CMAKE_BINARY_DIR}/wine"
    "${_lottopreis_kit}/bin:${_lottopreis_gcc_dlls}:${_lottopreis_mingw_dlls}")
