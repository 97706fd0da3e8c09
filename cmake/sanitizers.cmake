# One sanitizer flavour for the whole build, chosen with -DSORVEL_SANITIZE=address|thread.
if(SORVEL_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(SORVEL_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT SORVEL_SANITIZE STREQUAL "")
  message(FATAL_ERROR "SORVEL_SANITIZE must be empty, address or thread")
endif()

# Sanitizer and fuzz builds are there for their reports, whose stacks need file and line only:
# line tables (-g1) instead of full debug information make their builds markedly quicker.
if(NOT SORVEL_SANITIZE STREQUAL "" OR SORVEL_FUZZ)
  add_compile_options(-g1)
endif()
# The sanitizers' own advice is -O1: their reports stay as exact, and under ASan+UBSan the
# build takes about a third less time than at -O2 (it comes after the build type's flags).
if(NOT SORVEL_SANITIZE STREQUAL "")
  add_compile_options(-O1)
endif()

# The fuzz build instruments every library for coverage, so the fuzzers see the code they
# feed; only the harnesses link the fuzzer's main (fuzz/CMakeLists.txt).
if(SORVEL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "SORVEL_FUZZ needs clang (CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
