# SPDX-License-Identifier: GPL-3.0-or-later
# The game installed where Debian keeps games (the .deb is made by debian/,
# through this same install):
#   cmake --install build [--prefix DIR]      DIR/games/tessra, DIR/share/...
include(GNUInstallDirs)

set(TESSRA_INSTALL_GAMESDIR "games" CACHE STRING "Where the game goes, under the prefix")
set(TESSRA_INSTALL_GAMEDATADIR "${CMAKE_INSTALL_DATAROOTDIR}/games/tessra" CACHE STRING
  "Where the shipped solution files go, under the prefix")
set(TESSRA_APP_ID "io.github.tessra.Tessra" CACHE STRING "Desktop entry and AppStream id")

# The game finds its shipped files from where it runs, so an installed tree
# can be moved (or unpacked under a staging folder) as a whole.
file(RELATIVE_PATH TESSRA_SHIPPED_RELATIVE "/prefix/${TESSRA_INSTALL_GAMESDIR}" "/prefix/${TESSRA_INSTALL_GAMEDATADIR}")

target_compile_definitions(tessra_sdl PRIVATE TESSRA_APP_ID="${TESSRA_APP_ID}")

target_compile_definitions(tessra_launch PRIVATE TESSRA_SHIPPED_RELATIVE="${TESSRA_SHIPPED_RELATIVE}")
set_property(SOURCE src/wedgora/book.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS TESSRA_SHIPPED_RELATIVE="${TESSRA_SHIPPED_RELATIVE}")

# The icon, drawn by the game's own pieces and palette at build time.
set(TESSRA_ICON_SIZES 16 22 24 32 48 64 128 256)
set(ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(ICON_FILES ${ICON_DIR}/tessra.svg)
foreach(size ${TESSRA_ICON_SIZES})
  list(APPEND ICON_FILES ${ICON_DIR}/tessra-${size}.png)
endforeach()
add_executable(tessra-icon tools/icon_gen.cpp)
target_link_libraries(tessra-icon PRIVATE tessra_core)
add_custom_command(OUTPUT ${ICON_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ICON_DIR}
  COMMAND tessra-icon ${ICON_DIR} ${TESSRA_ICON_SIZES}
  DEPENDS tessra-icon
  COMMENT "Drawing the icon")

# Text files with the id and version filled in; the manual page and the
# release notes compressed as Debian wants them (no time stamp in the gzip).
set(TESSRA_RELEASE_DATE 2027-01-04)  # the release's date in NEWS: the files come out the same on every build
configure_file(packaging/tessra.desktop.in ${CMAKE_BINARY_DIR}/packaging/${TESSRA_APP_ID}.desktop @ONLY)
configure_file(packaging/metainfo.xml.in ${CMAKE_BINARY_DIR}/packaging/${TESSRA_APP_ID}.metainfo.xml @ONLY)
configure_file(packaging/tessra.6.in ${CMAKE_BINARY_DIR}/packaging/tessra.6 @ONLY)
find_program(GZIP_PROGRAM gzip REQUIRED)
foreach(doc tessra.6 changelog)
  if(doc STREQUAL changelog)
    set(in ${CMAKE_SOURCE_DIR}/NEWS)
  else()
    set(in ${CMAKE_BINARY_DIR}/packaging/${doc})
  endif()
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/${doc}.gz
    COMMAND ${GZIP_PROGRAM} -9nc ${in} > ${CMAKE_BINARY_DIR}/packaging/${doc}.gz
    DEPENDS ${in} VERBATIM)
  list(APPEND PACKAGING_FILES ${CMAKE_BINARY_DIR}/packaging/${doc}.gz)
endforeach()
add_custom_target(tessra-desktop-files ALL DEPENDS ${ICON_FILES} ${PACKAGING_FILES})
add_dependencies(tessra tessra-desktop-files)  # a built game can always be installed

install(TARGETS tessra RUNTIME DESTINATION ${TESSRA_INSTALL_GAMESDIR})
file(GLOB SHIPPED_SOLUTION_FILES CONFIGURE_DEPENDS data/*.SOL)
install(FILES ${SHIPPED_SOLUTION_FILES} DESTINATION ${TESSRA_INSTALL_GAMEDATADIR})
install(FILES data/wedgora.book DESTINATION ${TESSRA_INSTALL_GAMEDATADIR})  # the computer's opening book
install(FILES ${CMAKE_BINARY_DIR}/packaging/${TESSRA_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${TESSRA_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
foreach(size ${TESSRA_ICON_SIZES})
  install(FILES ${ICON_DIR}/tessra-${size}.png RENAME tessra.png
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${ICON_DIR}/tessra.svg DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_BINARY_DIR}/packaging/tessra.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES debian/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
