# zlib and libjpeg-turbo for both builds; the MinGW libjpeg-turbo comes from scripts/setup.sh.
find_package(ZLIB REQUIRED)

if(WIN32)
  set(_jpeg_prefix "${VM_DEPS_DIR}/mingw-jpeg")
  if(NOT EXISTS "${_jpeg_prefix}/lib/libturbojpeg.a")
    message(FATAL_ERROR "libjpeg-turbo for MinGW is missing: run scripts/setup.sh")
  endif()
  add_library(turbojpeg STATIC IMPORTED GLOBAL)
  set_target_properties(turbojpeg PROPERTIES
    IMPORTED_LOCATION "${_jpeg_prefix}/lib/libturbojpeg.a"
    INTERFACE_INCLUDE_DIRECTORIES "${_jpeg_prefix}/include")
else()
  find_path(TURBOJPEG_INCLUDE_DIR turbojpeg.h REQUIRED)
  find_library(TURBOJPEG_LIBRARY turbojpeg REQUIRED)
  add_library(turbojpeg UNKNOWN IMPORTED GLOBAL)
  set_target_properties(turbojpeg PROPERTIES
    IMPORTED_LOCATION "${TURBOJPEG_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${TURBOJPEG_INCLUDE_DIR}")
endif()

# GoogleTest from Debian's sources, compiled with this build's own compiler and flags.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
