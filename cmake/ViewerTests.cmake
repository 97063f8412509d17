# The tests' framework, and how a test program becomes tests.
#
# On Linux GoogleTest is Debian's, each test listed by the program itself.
# Cross-built for Windows, GoogleTest is built here from the source Debian
# ships, and each test program is one test, run under Wine in the build
# tree's own prefix (made once, by the fixture wine_prefix) on an X server
# of its own (tests/windows/under_wine.sh).
if(NOT VIEWER_TESTS)
  return()
endif()

if(EMSCRIPTEN)
  # Built with em++ from the source Debian ships, as for Windows; each test
  # program is one test, run under Node (cmake/ViewerWeb.cmake).
  find_program(VIEWER_NODE NAMES node nodejs REQUIRED)
  set(VIEWER_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(${VIEWER_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL
                   SYSTEM)
elseif(WIN32)
  set(VIEWER_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source")
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${VIEWER_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL
                   SYSTEM)

  set(VIEWER_WINE_PREFIX ${PROJECT_BINARY_DIR}/wine-prefix)
  set(VIEWER_UNDER_WINE ${PROJECT_SOURCE_DIR}/tests/windows/under_wine.sh)
  add_test(NAME wine_prefix COMMAND ${VIEWER_UNDER_WINE} --make-prefix ${VIEWER_WINE_PREFIX})
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 300)
else()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# Makes the tests of GoogleTest program `target`; extra arguments go to
# gtest_discover_tests on Linux.
function(viewer_add_tests target)
  if(EMSCRIPTEN)
    # Node's own fetch refuses a file path: the program's .wasm beside it is
    # read from the file system without it.
    add_test(NAME ${target} COMMAND ${VIEWER_NODE} --no-experimental-fetch $<TARGET_FILE:${target}>)
    set_tests_properties(${target} PROPERTIES LABELS web TIMEOUT 150)
  elseif(WIN32)
    add_test(NAME ${target} COMMAND ${VIEWER_UNDER_WINE} ${VIEWER_WINE_PREFIX}
                                    $<TARGET_FILE:${target}>)
    set_tests_properties(${target} PROPERTIES FIXTURES_REQUIRED wine_prefix LABELS windows
                                              TIMEOUT 300)
  else()
    gtest_discover_tests(${target} ${ARGN})
  endif()
endfunction()
