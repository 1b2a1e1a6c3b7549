# Run by cpack once it has staged a Windows package's files, before it packs
# them (CPACK_PRE_BUILD_SCRIPTS, see cpack-project.cmake): signs the
# programs. The DLLs are others' (Qt, the GCC and MinGW-w64 runtimes) and stay
# as they are.
file(GLOB_RECURSE _programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*.exe")
list(SORT _programs)
foreach(_program IN LISTS _programs)
    execute_process(COMMAND "$ENV{LOTTOPREIS_SIGN_COMMAND}" "${_program}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
