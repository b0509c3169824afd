# What every shipped Win32 binary gets: its place in the program directory, a version resource
# with the product's name, version and icon, a manifest for a program, and debug sections moved out
# into build/<preset>/symbols (kept for crash analysis, linked back by .gnu_debuglink).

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

# vm_place_in_dist(target subdir [DESCRIPTION text] [NO_ICON] [MANIFEST options...]): `target` ships
# in the program directory under `subdir`. NO_ICON for a module whose own resources already carry
# the icon; MANIFEST for the options of vm_embed_manifest that a program gets.
function(vm_place_in_dist target subdir)
  cmake_parse_arguments(ARG "NO_ICON" "DESCRIPTION" "MANIFEST" ${ARGN})
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${VM_DIST_DIR}/${subdir}"
    LIBRARY_OUTPUT_DIRECTORY "${VM_DIST_DIR}/${subdir}"
    PREFIX "")
  set_property(GLOBAL APPEND PROPERTY VM_SHIPPED_TARGETS ${target})
  _vm_add_version_resource(${target} "${ARG_DESCRIPTION}" ${ARG_NO_ICON})
  get_target_property(type ${target} TYPE)
  get_target_property(has_manifest ${target} VM_HAS_MANIFEST)
  if(type STREQUAL "EXECUTABLE" AND NOT has_manifest)
    vm_embed_manifest(${target} ${target} "${ARG_DESCRIPTION}" ${ARG_MANIFEST})
  endif()
  _vm_strip_into_symbols(${target})
endfunction()

# vm_embed_manifest(target name description [COMMON_CONTROLS] [UTF8] [DPI_AWARE]): the program runs
# with the rights of whoever starts it (Windows would otherwise take a program named like an
# installer for one and ask for an administrator) and as made for Windows 10 and 11.
# COMMON_CONTROLS: the version 6 controls of a program with windows. UTF8: the ANSI calls carry
# UTF-8, so a program taking file names handles names in any script (Windows 10 1903 and later).
# DPI_AWARE: the program lays itself out at each monitor's scale, so Windows never stretches it.
function(vm_embed_manifest target name description)
  cmake_parse_arguments(ARG "COMMON_CONTROLS;UTF8;DPI_AWARE" "" "" ${ARGN})
  set(VM_MANIFEST_NAME "${name}")
  set(VM_MANIFEST_DESCRIPTION "${description}")
  set(VM_MANIFEST_DEPENDENCY "")
  if(ARG_COMMON_CONTROLS)
    set(VM_MANIFEST_DEPENDENCY [[
  <dependency>
    <dependentAssembly>
      <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0"
                        processorArchitecture="X86" publicKeyToken="6595b64144ccf1df" language="*"/>
    </dependentAssembly>
  </dependency>]])
  endif()
  set(settings "")
  if(ARG_UTF8)
    string(APPEND settings [[
      <activeCodePage xmlns="http://schemas.microsoft.com/SMI/2019/WindowsSettings">UTF-8</activeCodePage>
]])
  endif()
  if(ARG_DPI_AWARE)
    string(APPEND settings [[
      <dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>
      <dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2</dpiAwareness>
]])
  endif()
  set(VM_MANIFEST_SETTINGS "")
  if(settings)
    set(VM_MANIFEST_SETTINGS "  <application xmlns=\"urn:schemas-microsoft-com:asm.v3\">\n    <windowsSettings>\n${settings}    </windowsSettings>\n  </application>")
  endif()
  set(manifest "${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest")
  configure_file("${CMAKE_SOURCE_DIR}/resources/program.manifest.in" "${manifest}" @ONLY)
  set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}_manifest.rc")
  file(CONFIGURE OUTPUT "${rc}" CONTENT "1 24 \"${manifest}\"\n")
  set_source_files_properties("${rc}" PROPERTIES OBJECT_DEPENDS "${manifest}")
  target_sources(${target} PRIVATE "${rc}")
  set_target_properties(${target} PROPERTIES VM_HAS_MANIFEST ON)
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
