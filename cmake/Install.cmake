# What `cmake --install <build> --prefix P` lays out (DESTDIR is honoured):
#   P/bin/lumivale, P/bin/lumivale-render
#   P/share/lumivale/Lumivale.bin and FactoryPresets/
#   P/share/icons/hicolor/SIZExSIZE/apps/lumivale.png
#   P/share/applications/lumivale.desktop
#   P/share/metainfo/com.korvane.Lumivale.metainfo.xml
# The folders are fixed: the programs look for their data in ../share/lumivale
# from their own folder (foundation/InstalledData). The component "Runtime" is
# the program and what it reads, "Desktop" what the desktop reads about it; the
# installer's payload is the Runtime component (installer/CMakeLists.txt).
include("${CMAKE_CURRENT_LIST_DIR}/DesktopEntry.cmake")

# The icon compiled into the program, written out at the icon theme's sizes.
add_executable(lumivale-icon-writer resources/desktop/IconWriterMain.cpp)
lumivale_target_defaults(lumivale-icon-writer)
target_link_libraries(lumivale-icon-writer PRIVATE lumivale_foundation lumivale_programarguments lumivale_juce)

set(LUMIVALE_ICON_THEME_DIR "${CMAKE_BINARY_DIR}/icons/hicolor")
set(LUMIVALE_ICONS_STAMP "${CMAKE_BINARY_DIR}/icons.stamp")
add_custom_command(
  OUTPUT "${LUMIVALE_ICONS_STAMP}"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${LUMIVALE_ICON_THEME_DIR}"
  COMMAND lumivale-icon-writer "${LUMIVALE_ICON_THEME_DIR}"
  COMMAND ${CMAKE_COMMAND} -E touch "${LUMIVALE_ICONS_STAMP}"
  DEPENDS lumivale-icon-writer
  COMMENT "Writing the application icon at the icon theme's sizes"
  VERBATIM)
add_custom_target(lumivale_icons ALL DEPENDS "${LUMIVALE_ICONS_STAMP}")

install(TARGETS lumivale lumivale-render RUNTIME DESTINATION bin COMPONENT Runtime)
install(FILES "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Lumivale.bin" DESTINATION share/lumivale COMPONENT Runtime)
install(DIRECTORY "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/FactoryPresets" DESTINATION share/lumivale COMPONENT Runtime)
install(DIRECTORY "${LUMIVALE_ICON_THEME_DIR}" DESTINATION share/icons COMPONENT Runtime)

install(FILES resources/desktop/com.korvane.Lumivale.metainfo.xml DESTINATION share/metainfo COMPONENT Desktop)
# The entry names its program by the prefix given to `cmake --install`, known
# only then; it is written in a folder of that destination's own, so that
# installs into two places at once do not take each other's.
install(CODE "
  include(\"${CMAKE_CURRENT_LIST_DIR}/DesktopEntry.cmake\")
  string(MD5 destination \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(entry \"${CMAKE_BINARY_DIR}/desktop/\${destination}/lumivale.desktop\")
  lumivale_write_desktop_entry(\"\${entry}\" \"\${CMAKE_INSTALL_PREFIX}\" lumivale)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/applications\" TYPE FILE FILES \"\${entry}\")"
  COMPONENT Desktop)
