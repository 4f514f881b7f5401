# The browser build's one product: a folder that is a complete static site (index.html with its
# .js, .wasm and .data), in ${CMAKE_BINARY_DIR}/site. index.html loads the other three itself.
# With them: the web app manifest, its icons and the service worker that keeps the site offline.
set(site "${CMAKE_BINARY_DIR}/site")
set(page "${CMAKE_CURRENT_LIST_DIR}/page")

# The two DejaVu faces cut down to the characters a player meets (Latin, Greek, punctuation,
# arrows, stars); whole, they would be most of the download.
# Debian's own Python, which has python3-fonttools, whatever python3 comes first on PATH.
find_program(HOST_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(font_folder "${CMAKE_BINARY_DIR}/fonts")
set(font_ranges "U+0020-007E,U+00A0-017F,U+0370-03FF,U+2010-2027,U+2030-203A,U+2044,U+20AC,U+2122,U+2190-2199,U+2212,U+25A0-25CF,U+2605-2606,U+2713-2717")
set(fonts)
foreach(face DejaVuSans DejaVuSans-Bold)
  add_custom_command(OUTPUT "${font_folder}/${face}.ttf"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${font_folder}"
    COMMAND ${HOST_PYTHON} -m fontTools.subset "/usr/share/fonts/truetype/dejavu/${face}.ttf" "--unicodes=${font_ranges}"
            --layout-features=kern --no-hinting --desubroutinize "--output-file=${font_folder}/${face}.ttf"
    DEPENDS "/usr/share/fonts/truetype/dejavu/${face}.ttf" VERBATIM)
  list(APPEND fonts "${font_folder}/${face}.ttf")
endforeach()
add_custom_target(quillmere_web_fonts DEPENDS ${fonts})

# The web app's icons, drawn by a script (the standard library only).
set(icons "${site}/icon-192.png" "${site}/icon-512.png")
add_custom_command(OUTPUT ${icons}
  COMMAND ${HOST_PYTHON} "${CMAKE_CURRENT_LIST_DIR}/make_icons.py" "${site}" 192 512
  DEPENDS "${CMAKE_CURRENT_LIST_DIR}/make_icons.py" VERBATIM)
add_custom_target(quillmere_web_icons DEPENDS ${icons})

file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
# A "$" does not survive CMake, Ninja and the shell on its way to emcc: the list goes in a file.
file(WRITE "${CMAKE_BINARY_DIR}/library-functions.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]")

add_executable(quillmere app/main.cpp)
add_dependencies(quillmere quillmere_web_fonts quillmere_web_icons)
target_compile_options(quillmere PRIVATE ${QUILLMERE_WARNINGS})
target_link_libraries(quillmere PRIVATE quillmere_game)
target_link_options(quillmere PRIVATE
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
  -fexceptions -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sMINIFY_HTML=0 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS']"
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library-functions.json"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${font_folder}@/usr/share/fonts/truetype/dejavu"
  "SHELL:--shell-file ${page}/shell.html"
  "SHELL:--pre-js ${page}/page.js"
  "SHELL:--js-library ${page}/library.js")
set_target_properties(quillmere PROPERTIES
  OUTPUT_NAME index SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY "${site}"
  LINK_DEPENDS "${page}/shell.html;${page}/page.js;${page}/library.js;${page}/sw.js;${page}/manifest.webmanifest;${CMAKE_CURRENT_LIST_DIR}/finish_site.py;${fonts};${asset_files};${icons}")
# The page's loader learns the sizes of what it fetches (its bar shows bytes of the whole); the
# manifest and the service worker, with the site's version, join the site.
add_custom_command(TARGET quillmere POST_BUILD
  COMMAND ${HOST_PYTHON} "${CMAKE_CURRENT_LIST_DIR}/finish_site.py" "${site}" "${page}" VERBATIM)
