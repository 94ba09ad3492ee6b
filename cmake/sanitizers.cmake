# ZUVI_SANITIZE builds every target with the named compiler sanitizers:
# "address;undefined" (AddressSanitizer with UndefinedBehaviorSanitizer) or
# "thread" (ThreadSanitizer). Empty builds without any.
#
# Undefined behaviour stops the program at its first report, like the other
# sanitizers, so a test can never pass over one. The run-time options of the
# tests (leak checking, suppressions) are set by ZUVI_SANITIZER_TEST_ENV.
set(ZUVI_SANITIZE "" CACHE STRING
  "Sanitizers to build with: empty, \"address;undefined\" or \"thread\"")
set_property(CACHE ZUVI_SANITIZE PROPERTY STRINGS "" "address;undefined" "thread")

set(ZUVI_SANITIZER_TEST_ENV "")
set(zuvi_sanitizers ${ZUVI_SANITIZE})
list(SORT zuvi_sanitizers)
if("${zuvi_sanitizers}" STREQUAL "")
  return()
endif()

if("${zuvi_sanitizers}" STREQUAL "address;undefined")
  set(zuvi_sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=all)
  # Leaks are checked at every test's exit; the suppressions name system
  # libraries only, never the project's own code.
  set(zuvi_lsan_suppressions ${CMAKE_CURRENT_LIST_DIR}/sanitizers/lsan.supp)
  set(ZUVI_SANITIZER_TEST_ENV
    "ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1"
    "LSAN_OPTIONS=suppressions=${zuvi_lsan_suppressions}:print_suppressions=0"
    "UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1")
elseif("${zuvi_sanitizers}" STREQUAL "thread")
  set(zuvi_sanitizer_flags -fsanitize=thread)
  # Lets code tell ThreadSanitizer of a hand-off it cannot see by itself.
  add_compile_definitions(ZUVI_THREAD_SANITIZER)
  # The suppressions name system libraries only, never the project's own code.
  set(zuvi_tsan_suppressions ${CMAKE_CURRENT_LIST_DIR}/sanitizers/tsan.supp)
  set(ZUVI_SANITIZER_TEST_ENV
    "TSAN_OPTIONS=halt_on_error=1:abort_on_error=1:second_deadlock_stack=1:suppressions=${zuvi_tsan_suppressions}")
else()
  message(FATAL_ERROR
    "ZUVI_SANITIZE is \"${ZUVI_SANITIZE}\": use \"address;undefined\", \"thread\" or nothing")
endif()

# Whatever the build type, a sanitizer build compiles at -Og with line tables
# only (-g1; they come after the build type's flags, so they win): with the
# sanitizers' checks that costs about what the normal build's -O2 -g does,
# half of -O2 -g with the checks, and every report still names file and
# line. Frame pointers keep the reported stacks whole. The checks make GCC
# warn of "maybe uninitialized" values that are not.
add_compile_options(${zuvi_sanitizer_flags} -Og -g1 -fno-omit-frame-pointer
  $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
add_link_options(${zuvi_sanitizer_flags})
