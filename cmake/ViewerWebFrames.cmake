# The frame set in the web program: the layout the Linux build rendered (one
# rendering for every platform, never a second), carried in the page as
# base64 text after the program (app/web/) and decoded by the browser's own
# decoder. Included from frames/CMakeLists.txt.
set(FRAMES_LAYOUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/built_in_layout.bin PARENT_SCOPE)

# Only the reader: the page hands the program its layout, and the browser
# decodes the pictures.
add_library(frame_reader STATIC layout_reader.cpp)
target_link_libraries(frame_reader PUBLIC frame_types)
