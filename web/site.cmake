# Puts the page's files into SITE (FILES: "source|name" pairs, separated by
# commas) and writes the service worker from TEMPLATE: it keeps every one of
# them, each with its SHA-256, and the page's address, which is index.html,
# in a cache named after their contents.
file(REMOVE_RECURSE ${SITE})
string(REPLACE "," ";" files "${FILES}")
set(names "")
set(contents "")
foreach(file IN LISTS files)
    string(REPLACE "|" ";" pair "${file}")
    list(GET pair 0 from)
    list(GET pair 1 to)
    cmake_path(GET to PARENT_PATH folder)
    file(MAKE_DIRECTORY ${SITE}/${folder})
    file(COPY_FILE ${from} ${SITE}/${to})
    # emscripten makes the .wasm executable; a page's files are data.
    file(CHMOD ${SITE}/${to} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    file(SHA256 ${from} hash)
    if(to STREQUAL "index.html")
        string(APPEND names "\"./\": \"${hash}\", ")
    endif()
    string(APPEND names "\"${to}\": \"${hash}\", ")
    string(APPEND contents "${to} ${hash}\n")
endforeach()
string(REGEX REPLACE ", $" "" names "${names}")
string(SHA256 version "${contents}")
string(SUBSTRING "${version}" 0 16 WEB_VERSION)
set(WEB_FILES "${names}")
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
