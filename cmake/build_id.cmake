# Writes OUT with the code id of this build: a hash over every source file of the game and the
# engine (path and contents) and the compiler and flags they are built with. A replay checks it,
# because a recording only plays back the same under the same code. Run at every build; OUT is
# rewritten only when the id changes, so an unchanged tree recompiles nothing.
#   cmake -DSOURCE_DIR=... -DOUT=... -DTOOLCHAIN="compiler, type, flags" -P build_id.cmake
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
list(SORT files)
set(summary "${TOOLCHAIN}\n")
foreach(f IN LISTS files CMakeLists.txt)
  file(SHA256 "${SOURCE_DIR}/${f}" digest)
  string(APPEND summary "${f} ${digest}\n")
endforeach()
string(SHA256 id "${summary}")
string(SUBSTRING "${id}" 0 16 id)
set(text "// Written by cmake/build_id.cmake at build time.\n#define SL_CODE_ID \"${id}\"\n")
file(CONFIGURE OUTPUT "${OUT}" CONTENT "${text}" @ONLY)
