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

# libsodium: Ed25519 signatures of update lists and SHA-256 of downloads. The MinGW build is the
# static library scripts/setup.sh builds from Debian's source package.
if(WIN32)
  set(_sodium_prefix "${VM_DEPS_DIR}/mingw-sodium")
  if(NOT EXISTS "${_sodium_prefix}/lib/libsodium.a")
    message(FATAL_ERROR "libsodium for MinGW is missing: run scripts/setup.sh")
  endif()
  add_library(sodium STATIC IMPORTED GLOBAL)
  set_target_properties(sodium PROPERTIES
    IMPORTED_LOCATION "${_sodium_prefix}/lib/libsodium.a"
    INTERFACE_INCLUDE_DIRECTORIES "${_sodium_prefix}/include"
    INTERFACE_COMPILE_DEFINITIONS SODIUM_STATIC
    INTERFACE_LINK_LIBRARIES advapi32)
else()
  find_path(SODIUM_INCLUDE_DIR sodium.h REQUIRED)
  find_library(SODIUM_LIBRARY sodium REQUIRED)
  add_library(sodium UNKNOWN IMPORTED GLOBAL)
  set_target_properties(sodium PROPERTIES
    IMPORTED_LOCATION "${SODIUM_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${SODIUM_INCLUDE_DIR}")
endif()

# giflib, libwebp and libpng for animated postcards and more kinds of picture: Debian's packages
# natively; for MinGW static builds made by scripts/setup.sh.
if(WIN32)
  set(_gif "${VM_DEPS_DIR}/mingw-gif")
  set(_webp "${VM_DEPS_DIR}/mingw-webp")
  set(_png "${VM_DEPS_DIR}/mingw-png")
  if(EXISTS "${_gif}/lib/libgif.a" AND EXISTS "${_webp}/lib/libwebpmux.a" AND EXISTS "${_png}/lib/libpng16.a")
    set(VM_HAVE_CODECS ON)
    add_library(vm_gif STATIC IMPORTED GLOBAL)
    set_target_properties(vm_gif PROPERTIES IMPORTED_LOCATION "${_gif}/lib/libgif.a"
      INTERFACE_INCLUDE_DIRECTORIES "${_gif}/include")
    add_library(vm_webp INTERFACE IMPORTED GLOBAL)
    set(_webp_libs "${_webp}/lib/libwebpmux.a" "${_webp}/lib/libwebpdemux.a" "${_webp}/lib/libwebp.a")
    if(EXISTS "${_webp}/lib/libsharpyuv.a")
      list(APPEND _webp_libs "${_webp}/lib/libsharpyuv.a")
    endif()
    set_target_properties(vm_webp PROPERTIES INTERFACE_LINK_LIBRARIES "${_webp_libs}"
      INTERFACE_INCLUDE_DIRECTORIES "${_webp}/include")
    add_library(vm_png STATIC IMPORTED GLOBAL)
    set_target_properties(vm_png PROPERTIES IMPORTED_LOCATION "${_png}/lib/libpng16.a"
      INTERFACE_INCLUDE_DIRECTORIES "${_png}/include" INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
  else()
    message(FATAL_ERROR "giflib, libwebp or libpng for MinGW is missing: run scripts/setup.sh")
  endif()
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(VM_WEBP REQUIRED IMPORTED_TARGET GLOBAL libwebp libwebpmux libwebpdemux)
  find_package(GIF REQUIRED)
  find_package(PNG REQUIRED)
  set(VM_HAVE_CODECS ON)
  add_library(vm_gif INTERFACE IMPORTED GLOBAL)
  set_target_properties(vm_gif PROPERTIES INTERFACE_LINK_LIBRARIES GIF::GIF)
  add_library(vm_webp INTERFACE IMPORTED GLOBAL)
  set_target_properties(vm_webp PROPERTIES INTERFACE_LINK_LIBRARIES PkgConfig::VM_WEBP)
  add_library(vm_png INTERFACE IMPORTED GLOBAL)
  set_target_properties(vm_png PROPERTIES INTERFACE_LINK_LIBRARIES PNG::PNG)
endif()
