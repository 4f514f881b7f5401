# The libraries of the browser build, as the targets the desktop build finds with pkg-config and
# CMake packages: static WebAssembly libraries in QUILLMERE_WASM_LIBS (built by
# scripts/web-libs.sh), and Debian's header-only GLM and nlohmann-json.
if(NOT QUILLMERE_WASM_LIBS OR NOT EXISTS "${QUILLMERE_WASM_LIBS}/.complete")
  message(FATAL_ERROR "QUILLMERE_WASM_LIBS must name a folder built by scripts/web-libs.sh (use `make web`)")
endif()
set(wasm_lib "${QUILLMERE_WASM_LIBS}/lib")
set(wasm_include "${QUILLMERE_WASM_LIBS}/include")
# The assets are preloaded there (web_site.cmake).
set(QUILLMERE_ASSETS_FOLDER /assets)

function(quillmere_wasm_target name)
  cmake_parse_arguments(ARG "" "" "LIBS;INCLUDES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED)
  set(paths)
  foreach(lib IN LISTS ARG_LIBS)
    list(APPEND paths "${wasm_lib}/lib${lib}.a")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${paths}"
                                           INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}")
endfunction()

quillmere_wasm_target(PkgConfig::BULLET LIBS BulletDynamics BulletCollision LinearMath INCLUDES "${wasm_include}/bullet")
quillmere_wasm_target(PkgConfig::PNG LIBS png z INCLUDES "${wasm_include}")
# OpenGL ES 3 comes with Emscripten itself (as WebGL 2).
quillmere_wasm_target(PkgConfig::GLES)
quillmere_wasm_target(SDL2::SDL2 LIBS SDL2 INCLUDES "${wasm_include}/SDL2;${wasm_include}")
quillmere_wasm_target(SDL2_ttf::SDL2_ttf LIBS SDL2_ttf freetype z INCLUDES "${wasm_include}/SDL2")
quillmere_wasm_target(SDL2_mixer::SDL2_mixer LIBS SDL2_mixer INCLUDES "${wasm_include}/SDL2")

# Header-only libraries from Debian, without the rest of the host's /usr/include.
set(host_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${host_headers}")
foreach(folder glm nlohmann)
  if(NOT EXISTS "/usr/include/${folder}")
    message(FATAL_ERROR "/usr/include/${folder} is missing (Debian packages libglm-dev, nlohmann-json3-dev)")
  endif()
  file(CREATE_LINK "/usr/include/${folder}" "${host_headers}/${folder}" SYMBOLIC)
endforeach()
add_library(glm::glm INTERFACE IMPORTED)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${host_headers}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${host_headers}")

# libc++ 13 has its coroutines under <experimental/>; a small <coroutine> brings them into std.
# Exceptions: the option and preference readers catch.
add_compile_options("SHELL:-isystem ${CMAKE_CURRENT_LIST_DIR}/compat" -Wno-deprecated-experimental-coroutine -fexceptions)
