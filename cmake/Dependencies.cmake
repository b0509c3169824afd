# zlib and libjpeg-turbo for both builds; the MinGW libjpeg-turbo comes from scripts/setup.sh.
if(WIN32)
  # The static library: the program directory ships without zlib1.dll. (FindZLIB would pick the
  # import library libz.dll.a.)
  find_library(VM_ZLIB_STATIC NAMES libz.a REQUIRED)
  find_path(VM_ZLIB_INCLUDE zlib.h REQUIRED)
  add_library(ZLIB::ZLIB STATIC IMPORTED GLOBAL)
  set_target_properties(ZLIB::ZLIB PROPERTIES
    IMPORTED_LOCATION "${VM_ZLIB_STATIC}"
    INTERFACE_INCLUDE_DIRECTORIES "${VM_ZLIB_INCLUDE}")
else()
  find_package(ZLIB REQUIRED)
endif()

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
