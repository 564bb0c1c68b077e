# Settings shared by the project's own libraries and programs.

find_package(PkgConfig REQUIRED)

# Unity builds: most of a file's compile time is JUCE's and GoogleTest's
# headers, so several files compiled as one parse them once. A file whose
# file-local names clash with a neighbour's opts out with the source property
# SKIP_UNITY_BUILD_INCLUSION.
option(LUMIVALE_UNITY_BUILD "Compile the project's files in batches (unity build)" ON)
set(LUMIVALE_UNITY_BATCH_SIZE 8 CACHE STRING "Files compiled together in a unity build")

# Warnings for our code only; JUCE's headers come in as system headers.
function(lumivale_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  set_target_properties(${target} PROPERTIES
    UNITY_BUILD ${LUMIVALE_UNITY_BUILD}
    UNITY_BUILD_BATCH_SIZE ${LUMIVALE_UNITY_BATCH_SIZE})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
endfunction()

# One static library per subsystem folder: sources listed by the folder.
function(lumivale_add_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  lumivale_target_defaults(${target})
  target_link_libraries(${target} PUBLIC ${ARG_LINK})
endfunction()

# CImg is header only. Its header comes from Debian's cimg-dev without the
# packages that one depends on (OpenCV and its closure, which nothing here
# uses): scripts/install-deps.sh unpacks it into the dependency cache. Its
# settings are made by foundation/CImgLibrary.h, the one file that includes it.
if(DEFINED ENV{LUMIVALE_CACHE_DIR})
  set(_lumivale_cache "$ENV{LUMIVALE_CACHE_DIR}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(_lumivale_cache "$ENV{XDG_CACHE_HOME}/lumivale")
else()
  set(_lumivale_cache "$ENV{HOME}/.cache/lumivale")
endif()
set(LUMIVALE_DEPS_DIR "${_lumivale_cache}/deps" CACHE PATH "The dependency cache that scripts/install-deps.sh fills")
find_path(LUMIVALE_CIMG_INCLUDE_DIR CImg.h HINTS "${LUMIVALE_DEPS_DIR}/cimg-dev/usr/include")
if(NOT LUMIVALE_CIMG_INCLUDE_DIR)
  message(FATAL_ERROR "CImg.h not found in ${LUMIVALE_DEPS_DIR}/cimg-dev: run scripts/install-deps.sh")
endif()
add_library(lumivale_cimg INTERFACE)
target_include_directories(lumivale_cimg SYSTEM INTERFACE "${LUMIVALE_CIMG_INCLUDE_DIR}")
