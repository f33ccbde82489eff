# Helpers that keep every folder's CMakeLists.txt to a line or two.
# Sources are collected per folder, so adding a file needs no edit here.

set(R6600_WARNINGS -Wall -Wextra)

# r6600_library(<name> [DEPS <targets>...])
# One static library from the .cpp files of the current source folder
# (sub-folders with their own CMakeLists.txt are separate libraries).
function(r6600_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${R6600_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# r6600_tests(<name> [FIXED_SEGMENTS] [DEPS <targets>...])
# One GoogleTest program from the .cpp files of the current test folder.
# FIXED_SEGMENTS: its suites named FixedSegment* use the online unit's fixed shared-memory
# names and ports; CTest runs each of their tests through tests/run_private.sh, in private
# namespaces where the machine gives them (so they run side by side, and beside a running
# unit), else one at a time on the machine. A program whose sources name such a suite is
# taken as FIXED_SEGMENTS without the word.
function(r6600_tests name)
  cmake_parse_arguments(ARG "FIXED_SEGMENTS" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(source IN LISTS sources)
    if(NOT ARG_FIXED_SEGMENTS)
      file(STRINGS ${source} fixed REGEX "FixedSegment" LIMIT_COUNT 1)
      if(fixed)
        set(ARG_FIXED_SEGMENTS ON)
      endif()
    endif()
  endforeach()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${R6600_WARNINGS})
  # Optimising, g++ 12 reports overlapping copies inside std::string's own replace for a
  # string made from a literal (a false positive in that release's library code, which the
  # tests' string building meets everywhere): off for the test programs there alone.
  target_compile_options(${name} PRIVATE $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>,$<NOT:$<CONFIG:Debug>>>:-Wno-restrict>)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    R6600_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    R6600_TEST_PYTHON="/usr/bin/python3")
  # One variable per property: the discovered tests receive only the first element of a
  # list value. AddressSanitizer detects leaks by default.
  if(ARG_FIXED_SEGMENTS)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_FILTER "-FixedSegment*"
      PROPERTIES
      ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp"
      ENVIRONMENT_MODIFICATION "UBSAN_OPTIONS=set:print_stacktrace=1")
    # The discovery takes the launcher from the target when it is called.
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR
      ${PROJECT_SOURCE_DIR}/tests/run_private.sh)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_FILTER "FixedSegment*"
      PROPERTIES
      ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp"
      ENVIRONMENT_MODIFICATION "UBSAN_OPTIONS=set:print_stacktrace=1")
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR)
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      PROPERTIES
      ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp"
      ENVIRONMENT_MODIFICATION "UBSAN_OPTIONS=set:print_stacktrace=1")
  endif()
endfunction()

# r6600_benchmark(<name> [DEPS <targets>...])
function(r6600_benchmark name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}*.cpp)
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${R6600_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
