# The fuzz build: everything compiled for libFuzzer's coverage feedback and
# with AddressSanitizer and UndefinedBehaviorSanitizer, so that a memory error
# or undefined behaviour in any parser stops the fuzzer with a report. Only the
# fuzz targets themselves link libFuzzer's main (tests/fuzz).
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT CMAKE_C_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "ZUVI_BUILD_FUZZERS needs clang: configure with CC=clang CXX=clang++")
endif()
if(NOT ZUVI_BUILD_DRIVER)
  message(FATAL_ERROR "ZUVI_BUILD_FUZZERS needs ZUVI_BUILD_DRIVER: half of the parsers are the program's")
endif()
set(ZUVI_SANITIZERS address,undefined)
# clang 14 cannot assemble the function-type check together with the coverage
# counters in some functions ("Cannot represent a difference across
# sections"), so that one check of UndefinedBehaviorSanitizer stays off.
add_compile_options(-fsanitize=fuzzer-no-link,${ZUVI_SANITIZERS} -fno-sanitize=function
  -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_link_options(-fsanitize=${ZUVI_SANITIZERS})
