# The web program, built with Emscripten (emcmake cmake): the viewer's own web
# desktop (app/web/) and one self-contained page, the rules' and core's unit
# tests run under Node, and the page's tests in Chromium and Firefox ESR
# (tests/web/). Included from the top-level CMakeLists.txt after engine/,
# input/ and frames/.
# emcc's JavaScript tools, run as it links, need the acorn module Debian
# installs for Node, which a Node of another build does not look for.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

# WebAssembly has no floating-point exception flags, so Emscripten's <cfenv>
# names none: the pointer pace's check for them tests no flag there, and its
# check of the stored result (an overflow is infinite, an invalid operation
# NaN) is what holds.
target_compile_definitions(input PRIVATE FE_INVALID=0 FE_DIVBYZERO=0 FE_OVERFLOW=0)


add_subdirectory(app)

# Emscripten's libc++ 13 reads no floating-point number with from_chars.
set_source_files_properties(${PROJECT_SOURCE_DIR}/app/desktop/desktop_scale.cpp
  TARGET_DIRECTORY desktop_rules PROPERTIES
  COMPILE_OPTIONS "-include;${PROJECT_SOURCE_DIR}/app/web/charconv_floating.h")
if(VIEWER_TESTS)
  # The tests end a scripted run by throwing, and GoogleTest reports what a
  # test throws: they catch exceptions. The product's libraries do not: a
  # program that may suspend (Asyncify) cannot unwind through the script's
  # frames that catching puts around calls, so they keep Emscripten's
  # default, and only app/web/page_layout.cpp, where nothing suspends,
  # catches.
  foreach(target gtest gtest_main engine_test input_test window_test scripted_platform
                 desktop_rules_test headless_desktop web_desktop_test)
    target_compile_options(${target} PRIVATE -fexceptions)
    target_link_options(${target} PRIVATE -fexceptions -sALLOW_MEMORY_GROWTH)
  endforeach()
  add_subdirectory(tests/web)
endif()
