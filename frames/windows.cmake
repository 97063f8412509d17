# The frame set in the Windows program: the layout the Linux build rendered
# (one rendering for every platform, never a second), carried as constant
# data as on Linux, and decoded by the platform's own decoder, WIC.

add_library(frame_reader STATIC
  file_pages_windows.cpp
  holder_set.cpp
  jpeg_decoder_wic.cpp
  layout_reader.cpp
  pixel_block_windows.cpp
)
target_link_libraries(frame_reader PUBLIC frame_types PRIVATE windowscodecs ole32 uuid)

add_library(frames STATIC built_in_layout.S built_in_layout.cpp)
set_source_files_properties(built_in_layout.S PROPERTIES
  OBJECT_DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/built_in_layout.bin
  COMPILE_OPTIONS "-Wa,-I${CMAKE_CURRENT_BINARY_DIR}")
target_link_libraries(frames PUBLIC frame_reader)

if(VIEWER_TESTS)
  # The Linux decode of the same frames, by the Linux build's own dump_frames,
  # for the WIC decode to be held to.
  set(LINUX_FRAMES_DIR ${CMAKE_CURRENT_BINARY_DIR}/linux_frames)
  set(LINUX_FRAMES_DIR ${LINUX_FRAMES_DIR} PARENT_SCOPE)
  add_test(NAME linux_frames
           COMMAND ${VIEWER_LINUX_BUILD}/tests/dump_frames ${LINUX_FRAMES_DIR})
  set_tests_properties(linux_frames PROPERTIES FIXTURES_SETUP linux_frames TIMEOUT 300)
  add_executable(frames_test built_in_frames_test.cpp layout_reader_test.cpp
                             wic_decoding_test.cpp)
  target_link_libraries(frames_test PRIVATE frames GTest::gtest_main)
  target_compile_definitions(frames_test PRIVATE
    LINUX_FRAMES_DIR="Z:${LINUX_FRAMES_DIR}")
  viewer_add_tests(frames_test)
  set_tests_properties(frames_test PROPERTIES FIXTURES_REQUIRED "wine_prefix;linux_frames")
endif()
