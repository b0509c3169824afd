include(GoogleTest)

# vm_add_test(name SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS l] [LOCK resource] [PROPERTIES p v ...])
# One GoogleTest program; each of its cases becomes one CTest test. Under the win32 build CTest
# runs it through Wine (CMAKE_CROSSCOMPILING_EMULATOR).
function(vm_add_test name)
  cmake_parse_arguments(ARG "" "LOCK" "SOURCES;LIBS;LABELS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE GTest::gtest_main ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE VM_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
  if(WIN32 AND "image" IN_LIST ARG_LIBS)
    # The DLL beside the test, so Wine finds it the way Windows would.
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:image> $<TARGET_FILE_DIR:${name}>)
  endif()
  set(properties ${ARG_PROPERTIES})
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  if(ARG_LOCK)
    list(APPEND properties RESOURCE_LOCK "${ARG_LOCK}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 240 ${properties})
endfunction()
