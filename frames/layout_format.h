// The stored window layout: the binary form in which the program carries its
// hidden frame holders, each with its picture as a PictureRecord.
//
// All integers are little-endian. The layout is:
//
//   header   magic      4 bytes   "WLAY"
//            count      u32       number of holder entries that follow
//   entry    name_size  u8        1 to MaxNameSize
//   (count   name       bytes     the holder's name, ASCII, e.g. "Image13"
//    times)  left, top  i32, i32  place, pixels from the display surface's
//                                 inner top-left corner
//            width      u32       pixels
//            height     u32       pixels
//            hidden     u8        1: hidden, 0: shown
//            record     PictureRecord, below
//   nothing after the last entry.
//
//   PictureRecord  outer_size  u32      bytes that follow: data_size + 8
//                  tag         4 bytes  "lt" and two zero bytes
//                  data_size   u32
//                  data        bytes    one JPEG file, SOI to EOI
//
// Invariants of a well-formed layout:
//  1. Every holder Image1 to Image36 has exactly one entry; no other entry.
//  2. Each record's outer_size is data_size + 8 and its data lies within the
//     layout, starts with SOI (FF D8) and ends with EOI (FF D9).
//  3. Entries stand in the order of StorageOrder.
//
// This header is the base of frames/: the frame count, the holders' names and
// the error that every reader of a layout throws live here, once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace frames {

// Frames, holders and FrameTable entries alike: holder Image`k` keeps frame
// index k - 1.
inline constexpr int FrameCount = 36;

// A stored layout, a record in it or a picture it carries is malformed.
class LayoutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The name of holder k, "Image1" .. "Image36".
inline std::string HolderName(int k) {
  return "Image" + std::to_string(k);
}

inline constexpr std::array<std::uint8_t, 4> LayoutMagic = {'W', 'L', 'A', 'Y'};
inline constexpr std::array<std::uint8_t, 4> RecordTag = {'l', 't', 0, 0};
inline constexpr std::size_t MaxNameSize = 32;
inline constexpr std::size_t LayoutHeaderSize = 8;
inline constexpr std::size_t RecordHeaderSize = 12;

// Holder numbers k (of Image`k`) in the order their entries are stored.
inline constexpr std::array<int, FrameCount> StorageOrder = {
    36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19,
    18, 17, 16, 15, 14, 12, 11, 13, 10, 9,  8,  7,  6,  5,  4,  3,  2,  1};

}  // namespace frames
