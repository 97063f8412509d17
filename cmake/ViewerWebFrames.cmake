# The frame set in the web program: the layout the Linux build rendered (one
# rendering for every platform, never a second), carried as constant data of
# the WebAssembly module and decoded by the browser's own decoder. Included
# from frames/CMakeLists.txt.
set(FRAMES_LAYOUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/built_in_layout.bin PARENT_SCOPE)

# Only the reader: the browser decodes the pictures (app/web/).
add_library(frame_reader STATIC layout_reader.cpp)
target_link_libraries(frame_reader PUBLIC frame_types)

add_library(frames STATIC ${PROJECT_SOURCE_DIR}/app/web/built_in_layout.S built_in_layout.cpp
                          file_pages.cpp)
set_source_files_properties(${PROJECT_SOURCE_DIR}/app/web/built_in_layout.S PROPERTIES
  OBJECT_DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/built_in_layout.bin
  COMPILE_OPTIONS "-Wa,-I${CMAKE_CURRENT_BINARY_DIR}")
target_link_libraries(frames PUBLIC frame_reader)
