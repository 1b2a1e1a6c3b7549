# Puts the page's files into SITE (FILES: "source|name" pairs, separated by
# commas) and writes the service worker from TEMPLATE: it keeps every one of
# them, each with its SHA-256, and the page's address, which is index.html,
# in a cache named after their contents.

# The comments of a script or style sheet: lines of "//" comments alone and
# "/* */" comments, each with the line's end after it.
macro(strip_comments variable)
    string(REGEX REPLACE "/[*]([^*]|[*]+[^*/])*[*]+/\n?" "" ${variable} "${${variable}}")
    string(REGEX REPLACE "(^|\n)[ ]*//[^\n]*" "" ${variable} "${${variable}}")
    string(REGEX REPLACE "^\n+" "" ${variable} "${${variable}}")
endmacro()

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
    if(to MATCHES "[.](js|css)$")
        # Served without their comments, which are for whoever reads the
        # source: a fifth of the page's text once compressed.
        file(READ ${from} text)
        strip_comments(text)
        file(WRITE ${SITE}/${to} "${text}")
    else()
        file(COPY_FILE ${from} ${SITE}/${to})
    endif()
    # emscripten makes the .wasm executable; a page's files are data.
    file(CHMOD ${SITE}/${to} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    file(SHA256 ${SITE}/${to} hash)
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
file(READ ${TEMPLATE} text)
strip_comments(text)
string(CONFIGURE "${text}" text @ONLY)
file(WRITE ${SITE}/sw.js "${text}")
