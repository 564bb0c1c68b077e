# lumivale_write_desktop_entry(FILE PREFIX ICON): writes FILE, the desktop
# entry of the application installed under PREFIX (its program in
# PREFIX/bin), with ICON as its icon: a name of the icon theme, or a path.
# Used when the build makes the installer's payload and when `cmake --install`
# runs, where the prefix is only known then.
set(LUMIVALE_DESKTOP_ENTRY_TEMPLATE "${CMAKE_CURRENT_LIST_DIR}/../resources/desktop/lumivale.desktop.in")

function(lumivale_write_desktop_entry file prefix icon)
  set(program "${prefix}/bin/lumivale")
  # The Exec key takes these as quoting or field codes.
  if(program MATCHES "[\"`$\\\\%]")
    message(FATAL_ERROR "The desktop entry cannot start ${program}: its path holds \" ` $ \\ or %")
  endif()
  set(LUMIVALE_DESKTOP_EXEC "\"${program}\"")
  set(LUMIVALE_DESKTOP_TRYEXEC "${program}")
  set(LUMIVALE_DESKTOP_ICON "${icon}")
  configure_file("${LUMIVALE_DESKTOP_ENTRY_TEMPLATE}" "${file}" @ONLY)
endfunction()
