# Writes OUT with the commit the build is made from, so --version names it; "unknown" where the
# sources are not a git checkout (a release tarball) or git is missing. Run at every build; OUT is
# rewritten only when the commit changes.
#   cmake -DSOURCE_DIR=... -DOUT=... -P version.cmake
set(commit unknown)
find_program(GIT git)
if(GIT)
  execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE head RESULT_VARIABLE failed ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT failed AND head MATCHES "^[0-9a-f]+$")
    set(commit "${head}")
  endif()
endif()
set(text "// Written by cmake/version.cmake at build time.\n#define SL_COMMIT \"${commit}\"\n")
file(CONFIGURE OUTPUT "${OUT}" CONTENT "${text}" @ONLY)
