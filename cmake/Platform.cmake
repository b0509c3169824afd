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
