# Compiler settings shared by every target of one build.
if(WIN32)
  # SSE2 arithmetic instead of x87: x87's 80-bit intermediates change truncations the product
  # depends on (wave centres, fitted picture sizes), and the native build uses SSE2 anyway.
  add_compile_options(-msse2 -mfpmath=sse)
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0501 WINVER=0x0501)
  # The program directory ships without MinGW runtime DLLs.
  add_link_options(-static -static-libgcc -static-libstdc++)
else()
  add_compile_options(-Wall -Wextra)
endif()

# Every target under AddressSanitizer and UndefinedBehaviorSanitizer: a read past a buffer that
# changes no result fails the test that caused it. Any finding ends the program. The asan preset
# compiles with clang: GCC 12 at -O2 reports out-of-bounds indexes in loops that have none.
option(VM_SANITIZE "Build natively with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(VM_SANITIZE)
  if(WIN32)
    message(FATAL_ERROR "VM_SANITIZE is for the native build")
  endif()
  set(_vm_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${_vm_sanitizers})
  add_link_options(${_vm_sanitizers})
endif()

