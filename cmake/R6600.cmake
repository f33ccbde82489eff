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

# What a test source does when it can create, remove or bind one of the online unit's fixed
# names: shared-memory segments and their mutexes (SharedVorlaData-/SharedVorlaMutex-R5100_*,
# TS_CONFIRM), the command, OPC UA and data ports 51800-51803. The engine build's board
# status, I/O boards, multiplexer and administration publish their segments, the server's
# controller, data client and watchdog use the ports and segments by default.
set(R6600_FIXED_NAME_USES
  "FixedSegment|set_engine_build\\(true|R5100_|TS_CONFIRM|SharedVorla|5180[0-3]|OnlineAdmin|CCmdServer|CR51DataServer|EngineWatchdog|data_ports_free|write_segment|remove_segment|R6600_MESTRO|R6600_SERFIN")

# r6600_tests(<name> [FIXED_SEGMENTS] [DEPS <targets>...])
# One GoogleTest program from the .cpp files of the current test folder.
# Every suite of a source that uses the online unit's fixed names or ports (found by
# R6600_FIXED_NAME_USES in its text), and every suite named FixedSegment*, runs test by test
# through tests/run_private.sh: in private namespaces where the machine gives them (so such
# tests run side by side, and beside a running unit), else one at a time on the machine.
# The other suites run as they are. Started by hand, the program skips the former unless the
# script runs it (it sets R6600_PRIVATE_RUN). FIXED_SEGMENTS is accepted and changes nothing:
# the sources decide.
function(r6600_tests name)
  cmake_parse_arguments(ARG "FIXED_SEGMENTS" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(private "FixedSegment*")
  foreach(source IN LISTS sources)
    file(STRINGS ${source} uses REGEX "${R6600_FIXED_NAME_USES}" LIMIT_COUNT 1)
    if(NOT uses)
      continue()
    endif()
    file(STRINGS ${source} tests REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\([A-Za-z0-9_]+,")
    foreach(line IN LISTS tests)
      string(REGEX REPLACE "^[A-Z_]+\\(([A-Za-z0-9_]+),.*" "\\1" suite "${line}")
      # Value-parameterised suites are named Prefix/Suite, typed ones Suite/N.
      list(APPEND private "${suite}.*" "*/${suite}.*" "${suite}/*")
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES private)
  list(JOIN private ":" privateFilter)
  # Started any other way than through tests/run_private.sh, the program skips the tests of
  # that filter, saying why (tests/support/private_run_guard.h).
  set(guard ${CMAKE_CURRENT_BINARY_DIR}/${name}_private_run_guard.cpp)
  file(CONFIGURE OUTPUT ${guard} @ONLY CONTENT
"#include \"support/private_run_guard.h\"

namespace {
[[maybe_unused]] const bool installed = test::install_private_run_guard(\"@privateFilter@\");
}  // namespace
")
  add_executable(${name} ${sources} ${guard})
  target_compile_options(${name} PRIVATE ${R6600_WARNINGS})
  # Optimising, g++ 12 reports overlapping copies inside std::string's own replace for a
  # string made from a literal (a false positive in that release's library code, which the
  # tests' string building meets everywhere): off for the test programs there alone.
  target_compile_options(${name} PRIVATE $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>,$<NOT:$<CONFIG:Debug>>>:-Wno-restrict>)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} private_run_guard GTest::gtest GTest::gmock
                        GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    R6600_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    R6600_TEST_PYTHON="/usr/bin/python3")
  # One variable per property: the discovered tests receive only the first element of a
  # list value. AddressSanitizer detects leaks by default.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_FILTER "-${privateFilter}"
    PROPERTIES
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp"
    ENVIRONMENT_MODIFICATION "UBSAN_OPTIONS=set:print_stacktrace=1")
  # The discovery takes the launcher from the target when it is called.
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR
    ${PROJECT_SOURCE_DIR}/tests/run_private.sh)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_FILTER "${privateFilter}"
    PROPERTIES
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp"
    ENVIRONMENT_MODIFICATION "UBSAN_OPTIONS=set:print_stacktrace=1")
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR)
endfunction()

# r6600_benchmark(<name> [DEPS <targets>...])
function(r6600_benchmark name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}*.cpp)
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${R6600_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
