# JUCE compiled once into static libraries that every target links.
# Debian ships the modules as sources; building them per executable would cost
# minutes each, so the module settings travel as PUBLIC definitions instead.
#
# Two libraries: lumivale_juce_core (core, events, data structures, graphics)
# is all the drawing core, the headless tools, the fuzzers and the thread
# checks need; lumivale_juce adds the widget modules and the window's OpenGL.
# Both compile with the same settings, so an object of the drawing core is the
# same in a headless program and in the application.

set(JUCE_MODULES_DIR "/usr/share/juce/modules" CACHE PATH "Folder holding the JUCE modules")
if(NOT EXISTS "${JUCE_MODULES_DIR}/juce_core/juce_core.h")
  message(FATAL_ERROR "JUCE modules not found in ${JUCE_MODULES_DIR}: run scripts/install-deps.sh")
endif()

set(LUMIVALE_JUCE_CORE_MODULES juce_core juce_events juce_data_structures juce_graphics)
set(LUMIVALE_JUCE_GUI_MODULES juce_gui_basics juce_gui_extra juce_opengl)

find_package(PkgConfig REQUIRED)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
find_package(Threads REQUIRED)
find_package(CURL QUIET)

function(_lumivale_juce_sources out)
  set(sources "")
  foreach(m IN LISTS ARGN)
    list(APPEND sources "${JUCE_MODULES_DIR}/${m}/${m}.cpp")
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

_lumivale_juce_sources(_juce_core_sources ${LUMIVALE_JUCE_CORE_MODULES})
_lumivale_juce_sources(_juce_gui_sources ${LUMIVALE_JUCE_GUI_MODULES})

add_library(lumivale_juce_core STATIC ${_juce_core_sources})
add_library(lumivale_juce STATIC ${_juce_gui_sources})

set(_juce_defs
  JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
  JUCE_STANDALONE_APPLICATION=1
  JUCE_WEB_BROWSER=0
  JUCE_USE_CURL=1
  JUCE_LOAD_CURL_SYMBOLS_LAZILY=1
  JUCE_MODAL_LOOPS_PERMITTED=1
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_REPORT_APP_USAGE=0
  JUCE_USE_XSHM=1
  JUCE_APPLICATION_NAME_STRING="Lumivale"
  JUCE_APPLICATION_VERSION_STRING="${PROJECT_VERSION}")
foreach(m IN LISTS LUMIVALE_JUCE_CORE_MODULES LUMIVALE_JUCE_GUI_MODULES)
  list(APPEND _juce_defs JUCE_MODULE_AVAILABLE_${m}=1)
endforeach()

foreach(lib lumivale_juce_core lumivale_juce)
  # JUCE's own sources are not ours to fix; GCC 12 warns a lot about them.
  target_compile_options(${lib} PRIVATE -w)
  if(CURL_INCLUDE_DIRS)
    target_include_directories(${lib} SYSTEM PRIVATE ${CURL_INCLUDE_DIRS})
  endif()
endforeach()

target_include_directories(lumivale_juce_core SYSTEM PUBLIC "${JUCE_MODULES_DIR}")
target_compile_definitions(lumivale_juce_core PUBLIC ${_juce_defs}
  $<$<CONFIG:Debug>:DEBUG=1 _DEBUG=1>
  $<$<NOT:$<CONFIG:Debug>>:NDEBUG=1>)
target_link_libraries(lumivale_juce_core PUBLIC
  PkgConfig::FREETYPE PNG::PNG JPEG::JPEG ZLIB::ZLIB
  Threads::Threads ${CMAKE_DL_LIBS} rt)

target_link_libraries(lumivale_juce PUBLIC lumivale_juce_core OpenGL::OpenGL)
