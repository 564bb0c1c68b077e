# JUCE compiled once into one static library that every target links.
# Debian ships the modules as sources; building them per executable would cost
# minutes each, so the module settings travel as PUBLIC definitions instead.

set(JUCE_MODULES_DIR "/usr/share/juce/modules" CACHE PATH "Folder holding the JUCE modules")
if(NOT EXISTS "${JUCE_MODULES_DIR}/juce_core/juce_core.h")
  message(FATAL_ERROR "JUCE modules not found in ${JUCE_MODULES_DIR}: run scripts/install-deps.sh")
endif()

set(LUMIVALE_JUCE_MODULES
  juce_core juce_events juce_data_structures juce_graphics
  juce_gui_basics juce_gui_extra juce_opengl)

find_package(PkgConfig REQUIRED)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
find_package(Threads REQUIRED)
find_package(CURL QUIET)

set(_juce_sources "")
foreach(m IN LISTS LUMIVALE_JUCE_MODULES)
  list(APPEND _juce_sources "${JUCE_MODULES_DIR}/${m}/${m}.cpp")
endforeach()

add_library(lumivale_juce STATIC ${_juce_sources})
# JUCE's own sources are not ours to fix; GCC 12 warns a lot about them.
target_compile_options(lumivale_juce PRIVATE -w)
target_include_directories(lumivale_juce SYSTEM PUBLIC "${JUCE_MODULES_DIR}")
if(CURL_INCLUDE_DIRS)
  target_include_directories(lumivale_juce SYSTEM PRIVATE ${CURL_INCLUDE_DIRS})
endif()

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
foreach(m IN LISTS LUMIVALE_JUCE_MODULES)
  list(APPEND _juce_defs JUCE_MODULE_AVAILABLE_${m}=1)
endforeach()
target_compile_definitions(lumivale_juce PUBLIC ${_juce_defs}
  $<$<CONFIG:Debug>:DEBUG=1 _DEBUG=1>
  $<$<NOT:$<CONFIG:Debug>>:NDEBUG=1>)

target_link_libraries(lumivale_juce PUBLIC
  PkgConfig::FREETYPE PNG::PNG JPEG::JPEG ZLIB::ZLIB OpenGL::OpenGL
  Threads::Threads ${CMAKE_DL_LIBS} rt)
