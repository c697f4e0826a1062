# tarnwel_test(NAME SOURCES... LIBS ...): a GoogleTest executable beside the code it tests.
function(tarnwel_test name)
  if(NOT TARNWEL_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  # Where tests find the source tree (fixtures) and the built programs (bin/).
  target_compile_definitions(${name} PRIVATE
    TARNWEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TARNWEL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 30)
endfunction()

# tarnwel_executable(NAME SOURCES... LIBS ...): an executable on the whole platform.
function(tarnwel_executable name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS} platform_main)
endfunction()

# tarnwel_program(NAME SOURCES... LIBS ...): one program of the suite, in bin/; the
# top-level target `programs` builds them all.
function(tarnwel_program name)
  tarnwel_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set_property(GLOBAL APPEND PROPERTY TARNWEL_PROGRAMS ${name})
endfunction()

# tarnwel_test_support(NAME SOURCES... LIBS ...): the helpers of one folder's tests, a
# library compiled once for every test that uses them; no program links it.
function(tarnwel_test_support name)
  if(NOT TARNWEL_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${T_SOURCES})
  target_link_libraries(${name} PUBLIC ${T_LIBS} platform_testing)
endfunction()
