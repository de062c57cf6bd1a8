# Install rules and the Debian package.
#
# A source install (`cmake --install build/play --prefix DIR`) puts the program in bin/, its data
# in share/street-level/ with the game's own copy of DejaVu Sans, and the desktop entry, icon,
# metainfo, man page and docs where desktops and readers look for them.
#
# The Debian package (scripts/package) configures with SL_DEBIAN_PACKAGE=ON and the games layout
# (-DCMAKE_INSTALL_BINDIR=games -DSL_INSTALL_DATADIR=share/games/street-level): it leaves the fonts
# out and depends on fonts-dejavu-core (the game falls back to the system's DejaVu), adds PNG icons
# rendered from the SVG, the machine-readable copyright file and the compressed changelog and man
# page, as Debian's policy wants them.

option(SL_DEBIAN_PACKAGE "Install as the Debian package wants it (system fonts, PNG icons, copyright)" OFF)

set(SL_DOCDIR "${CMAKE_INSTALL_DATADIR}/doc/street-level")
set(SL_APP_ID "io.github.streetlevel.StreetLevel")

# The package version comes from the top entry of debian/changelog, so the two cannot drift:
# "street-level (0.1.0-1) unstable; urgency=medium" gives 0.1.0 and the Debian revision 1.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/debian/changelog")
file(STRINGS "${CMAKE_SOURCE_DIR}/debian/changelog" SL_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT SL_CHANGELOG_TOP MATCHES "^street-level \\(([0-9][0-9.]*)-([0-9]+)\\) ")
  message(FATAL_ERROR "debian/changelog: the first line must read 'street-level (VERSION-REVISION) ...'")
endif()
set(SL_PACKAGE_VERSION "${CMAKE_MATCH_1}")
set(SL_PACKAGE_REVISION "${CMAKE_MATCH_2}")
if(PROJECT_VERSION AND NOT PROJECT_VERSION VERSION_EQUAL SL_PACKAGE_VERSION)
  message(FATAL_ERROR "debian/changelog names version ${SL_PACKAGE_VERSION}, the project ${PROJECT_VERSION}: "
                      "add a changelog entry for the new version")
endif()

install(TARGETS street-level RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(SL_DEBIAN_PACKAGE)
  install(DIRECTORY data/ DESTINATION ${SL_INSTALL_DATADIR} PATTERN icons EXCLUDE PATTERN fonts EXCLUDE)
else()
  install(DIRECTORY data/ DESTINATION ${SL_INSTALL_DATADIR} PATTERN icons EXCLUDE)
endif()

install(FILES data/icons/street-level.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/icons/${SL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES data/icons/street-level.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# README and docs/*.md keep their places relative to each other, so README's links and the
# "docs/scripting.md" that --help names read the same from the doc folder as from a checkout.
install(FILES README.md DESTINATION ${SL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${SL_DOCDIR}/docs FILES_MATCHING PATTERN "*.md" PATTERN screenshots EXCLUDE
        PATTERN man EXCLUDE)

if(SL_DEBIAN_PACKAGE)
  find_program(SL_GZIP gzip REQUIRED)
  find_program(SL_RSVG_CONVERT rsvg-convert)
  if(NOT SL_RSVG_CONVERT)
    message(FATAL_ERROR "The package's PNG icons are drawn with rsvg-convert: install librsvg2-bin")
  endif()
  set(gen "${CMAKE_BINARY_DIR}/package-files")
  # gzip -9n: the best compression, and no name or time stamp, so the same sources give the same
  # bytes.
  set(compressed)
  foreach(pair "debian/changelog=changelog.Debian.gz" "docs/man/street-level.6=street-level.6.gz")
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 from)
    list(GET pair 1 to)
    add_custom_command(OUTPUT "${gen}/${to}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${gen}"
      COMMAND ${SL_GZIP} -9n -c "${CMAKE_SOURCE_DIR}/${from}" > "${gen}/${to}"
      DEPENDS "${CMAKE_SOURCE_DIR}/${from}" VERBATIM)
    list(APPEND compressed "${gen}/${to}")
  endforeach()
  set(icons)
  foreach(size 16 24 32 48 64 128 256 512)
    set(png "${gen}/icons/${size}x${size}/street-level.png")
    add_custom_command(OUTPUT "${png}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${gen}/icons/${size}x${size}"
      COMMAND ${SL_RSVG_CONVERT} -w ${size} -h ${size} -o "${png}" "${CMAKE_SOURCE_DIR}/data/icons/street-level.svg"
      DEPENDS "${CMAKE_SOURCE_DIR}/data/icons/street-level.svg" VERBATIM)
    list(APPEND icons "${png}")
    install(FILES "${png}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(sl_package_files ALL DEPENDS ${compressed} ${icons})
  install(FILES "${gen}/street-level.6.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES "${gen}/changelog.Debian.gz" debian/copyright DESTINATION ${SL_DOCDIR})
  install(FILES debian/street-level.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME street-level)
else()
  install(FILES docs/man/street-level.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES LICENSE data/fonts/LICENSE-DejaVu.txt DESTINATION ${SL_DOCDIR})
endif()

set(CPACK_PACKAGE_NAME street-level)
set(CPACK_PACKAGE_VERSION "${SL_PACKAGE_VERSION}")
set(CPACK_DEBIAN_PACKAGE_RELEASE "${SL_PACKAGE_REVISION}")
set(CPACK_PACKAGE_CONTACT "Street Level developers <street-level@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "side-view action game: down the tower to the waiting car")
# Lines of at most 72 characters: dpkg shows them indented, in an 80-column terminal.
set(CPACK_PACKAGE_DESCRIPTION
    "An agent lands on the roof of a tower and works his way down to the
street, where a car waits. He rides elevators, takes staircases, visits
entry doors for points, dodges and shoots the gunmen who step out of
doors, shoots out ceiling lights, survives dynamite and beats each
level's boss before he drives off.

The game is played with the keyboard, a gamepad, the mouse or a touch
screen, and keeps its scores, money and settings in one file in the
player's home folder. It comes with four towers, a store of shields and
invisibility, and a bot that plays the whole game for a demonstration.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY street-level)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Debian runtime libraries the program links, as dpkg-shlibdeps finds them; the fonts are the
# system's.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(SL_DEBIAN_PACKAGE)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
endif()
set(CPACK_STRIP_FILES ON)
include(CPack)
