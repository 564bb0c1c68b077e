# cmake -DBUILD_DIR=... -DCOMPONENT=... -DPREFIX=... -P InstallComponent.cmake
# Lays out one component of the install rules afresh under PREFIX, quietly:
# the build makes the installer's payload with it.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --component "${COMPONENT}" --prefix "${PREFIX}"
  OUTPUT_QUIET
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Installing ${COMPONENT} into ${PREFIX} failed")
endif()
