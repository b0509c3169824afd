# What every shipped Win32 binary gets: its place in the program directory, a version resource
# with the product's name, version and icon, and debug sections moved out into build/<preset>/symbols
# (kept for crash analysis, linked back by .gnu_debuglink).

file(STRINGS "${CMAKE_SOURCE_DIR}/resources/version" VM_VERSION_TEXT LIMIT_COUNT 1)
string(REGEX MATCHALL "[0-9]+" _version_numbers "${VM_VERSION_TEXT}")
list(APPEND _version_numbers 0 0 0 0)
list(SUBLIST _version_numbers 0 3 _version_numbers)
set(VM_RELEASE 1 CACHE STRING "Release number the installer and the zip record in \"release\"")
list(APPEND _version_numbers "${VM_RELEASE}")
string(REPLACE ";" "," VM_VERSION_COMMAS "${_version_numbers}")
string(REPLACE ";" "." VM_VERSION_DOTS "${_version_numbers}")
set(VM_SYMBOLS_DIR "${CMAKE_BINARY_DIR}/symbols")
find_program(VM_OBJCOPY NAMES i686-w64-mingw32-objcopy REQUIRED)
find_program(VM_STRIP NAMES i686-w64-mingw32-strip REQUIRED)

# vm_place_in_dist(target subdir [DESCRIPTION text] [NO_ICON]): `target` ships in the program
# directory under `subdir`. NO_ICON for a module whose own resources already carry the icon.
function(vm_place_in_dist target subdir)
  cmake_parse_arguments(ARG "NO_ICON" "DESCRIPTION" "" ${ARGN})
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${VM_DIST_DIR}/${subdir}"
    LIBRARY_OUTPUT_DIRECTORY "${VM_DIST_DIR}/${subdir}"
    PREFIX "")
  set_property(GLOBAL APPEND PROPERTY VM_SHIPPED_TARGETS ${target})
  _vm_add_version_resource(${target} "${ARG_DESCRIPTION}" ${ARG_NO_ICON})
  _vm_strip_into_symbols(${target})
endfunction()

function(_vm_add_version_resource target description no_icon)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(VM_FILE_NAME "${target}.exe")
    set(VM_FILE_TYPE "VFT_APP")
  else()
    set(VM_FILE_NAME "${target}.dll")
    set(VM_FILE_TYPE "VFT_DLL")
  endif()
  if(description)
    set(VM_FILE_DESCRIPTION "${description}")
  else()
    set(VM_FILE_DESCRIPTION "Vellumora ${target}")
  endif()
  set(VM_VERSION_ICON "")
  if(NOT no_icon)
    set(VM_VERSION_ICON "1 ICON \"${CMAKE_SOURCE_DIR}/resources/art/program.ico\"")
  endif()
  set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc")
  configure_file("${CMAKE_SOURCE_DIR}/resources/version_info.rc.in" "${rc}" @ONLY)
  target_sources(${target} PRIVATE "${rc}")
endfunction()

function(_vm_strip_into_symbols target)
  set(symbols "${VM_SYMBOLS_DIR}/${target}.debug")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory "${VM_SYMBOLS_DIR}"
    COMMAND "${VM_OBJCOPY}" --only-keep-debug "$<TARGET_FILE:${target}>" "${symbols}"
    COMMAND "${VM_STRIP}" --strip-debug --strip-unneeded "$<TARGET_FILE:${target}>"
    COMMAND "${VM_OBJCOPY}" --add-gnu-debuglink=${symbols} "$<TARGET_FILE:${target}>"
    VERBATIM)
endfunction()
