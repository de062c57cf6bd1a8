# The browser build (emcmake cmake, from scripts/web). The libraries come from SL_WEB_PREFIX, built
# by scripts/web from Debian's sources as static libraries; emscripten's downloading ports are never
# used.

# Static builds of the SDL libraries name their targets *-static; the game links the plain names.
foreach(lib SDL2 SDL2_image SDL2_ttf SDL2_mixer)
  if(NOT TARGET ${lib}::${lib} AND TARGET ${lib}::${lib}-static)
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    set_target_properties(${lib}::${lib} PROPERTIES INTERFACE_LINK_LIBRARIES ${lib}::${lib}-static)
  endif()
endforeach()

# What that compiler's C++ library lacks of C++20 (coroutines under std, bit_cast, real
# to_chars/from_chars), in headers of the same names; the compiler still calls the coroutines it
# finds there by their old name, which it warns of.
set(SL_WEB_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
include_directories(BEFORE SYSTEM ${SL_WEB_CMAKE_DIR}/web-include)
add_compile_options(-Wno-deprecated-experimental-coroutine)

# No exception is caught in the browser build (emscripten's catching makes every call that may
# throw go through JavaScript): the game's catches guard against broken data files, and the data
# here are the build's own, packed with it.
function(sl_web_program target)
  target_link_options(${target} PRIVATE
    # The game's data at the place the program looks for it, relative to itself ("/"): an
    # installed tree's share/street-level.
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/share/street-level"
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sMAX_WEBGL_VERSION=2 -sENVIRONMENT=web -sEXIT_RUNTIME=0
    -lidbfs.js
    # What SDL's own browser code calls, which emscripten includes only when asked for (named in
    # a file: the names begin with a '$', which the link command would take for a shell's).
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${SL_WEB_CMAKE_DIR}/web-library-funcs.json"
    "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','ccall','UTF8ToString','addRunDependency','removeRunDependency']")
endfunction()
