# Settings shared by the project's own libraries and programs.

find_package(PkgConfig REQUIRED)

# Warnings for our code only; JUCE's headers come in as system headers.
function(lumivale_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
endfunction()

# One static library per subsystem folder: sources listed by the folder.
function(lumivale_add_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  lumivale_target_defaults(${target})
  target_link_libraries(${target} PUBLIC ${ARG_LINK})
endfunction()

# CImg is header only; keep it out of widely included headers (it is slow to parse).
add_library(lumivale_cimg INTERFACE)
target_compile_definitions(lumivale_cimg INTERFACE cimg_display=0 cimg_use_cpp11=1)
