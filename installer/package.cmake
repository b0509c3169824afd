# Lays out the program directory as it ships (the build's program directory plus "release") and
# makes the installer and the portable zip from it.
#   cmake -DDIST= -DSTAGE= -DRELEASE= -DMAKENSIS= -DNSI= -DICON= -DINSTALLER= -DZIP=
#         -DVERSION_TEXT= -DVERSION_DOTS= -P package.cmake
file(REMOVE_RECURSE "${STAGE}")
file(COPY "${DIST}/" DESTINATION "${STAGE}")
file(WRITE "${STAGE}/release" "${RELEASE}")

# The uninstaller deletes exactly the files the installer laid down.
file(GLOB_RECURSE shipped RELATIVE "${STAGE}" "${STAGE}/*")
list(SORT shipped)
set(deletes "")
foreach(file ${shipped})
  string(REPLACE "/" "\\" file "${file}")
  string(APPEND deletes "Delete \"$INSTDIR\\${file}\"\n")
endforeach()
get_filename_component(package_dir "${STAGE}" DIRECTORY)
set(files "${package_dir}/installed_files.nsh")
file(WRITE "${files}" "${deletes}")

file(REMOVE "${INSTALLER}" "${ZIP}")
execute_process(
  COMMAND "${MAKENSIS}" -V2 -NOCD "-DSTAGE=${STAGE}" "-DOUTFILE=${INSTALLER}" "-DVERSION_TEXT=${VERSION_TEXT}"
          "-DVERSION_DOTS=${VERSION_DOTS}" "-DICON=${ICON}" "-DFILES=${files}" "${NSI}"
  RESULT_VARIABLE failed)
if(failed)
  file(REMOVE "${INSTALLER}")
  message(FATAL_ERROR "makensis could not make ${INSTALLER}")
endif()

get_filename_component(stage_name "${STAGE}" NAME)
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${ZIP}" --format=zip "${stage_name}"
                WORKING_DIRECTORY "${package_dir}" RESULT_VARIABLE failed)
if(failed)
  file(REMOVE "${ZIP}")
  message(FATAL_ERROR "could not make ${ZIP}")
endif()
