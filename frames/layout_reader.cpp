/*
 * Turns the bytes of a stored layout into a table of holder entries, copying names and numbers but
 * leaving pictures as spans into the caller's bytes. ParseLayout drives one Cursor from the magic
 * to the last byte, so fields must be read in exactly their stored order. For each entry it
 * resolves the name through HolderNumber, fills the slot for that number and hands the same cursor
 * to ReadRecord for the picture. The first defect ends the parse with a LayoutError, so no partly
 * filled table is returned.
 */
#include "frames/layout_reader.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string_view>

#include "frames/layout_format.h"
#include "frames/picture.h"

namespace frames {
namespace {

// Reads forward through the layout; every read is checked against its end.
class Cursor {
 public:
  explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t offset() const { return offset_; }
  // Cannot wrap below zero, because Take keeps offset_ at or below the size.
  std::size_t left() const { return bytes_.size() - offset_; }

  bool Take(std::size_t n, std::span<const std::uint8_t>& out) {
    // Comparing with what is left, not offset_ + n with the size, keeps a huge n from overflowing
    // the sum. A refused read moves nothing and leaves out untouched.
    if (n > left()) return false;
    out = bytes_.subspan(offset_, n);
    offset_ += n;
    return true;
  }
  bool U8(std::uint8_t& out) {
    std::span<const std::uint8_t> b;
    if (!Take(1, b)) return false;
    out = b[0];
    return true;
  }
  bool U32(std::uint32_t& out) {
    std::span<const std::uint8_t> b;
    if (!Take(4, b)) return false;
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit. Bytes 80 02 00 00 give 0x280 = 640.
    out = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
          static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    return true;
  }
  bool I32(std::int32_t& out) {
    std::uint32_t u = 0;
    if (!U32(u)) return false;
    // The bit pattern is kept as two's complement, so FF FF FF FF becomes -1.
    out = static_cast<std::int32_t>(u);
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t offset_ = 0;
};

[[noreturn]] void Fail(const std::string& holder, const std::string& what) {
  throw LayoutError("window layout: holder " + holder + ": " + what);
}

bool Equal(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// The PictureRecord of holder `name`, at the cursor.
void ReadRecord(Cursor& in, const std::string& name, HolderEntry& entry) {
  const std::size_t start = in.offset();
  std::uint32_t outer_size = 0;
  std::span<const std::uint8_t> tag;
  std::uint32_t data_size = 0;
  if (!in.U32(outer_size)) Fail(name, "picture record cut short before its outer size");
  if (!in.Take(4, tag)) Fail(name, "picture record cut short before its tag");
  if (!Equal(tag, RecordTag)) Fail(name, "picture record has a wrong tag");
  if (!in.U32(data_size)) Fail(name, "picture record cut short before its data size");
  // Added in 64 bits: in 32 bits a data size of 0xFFFFFFFC plus 8 would wrap to 4 and match an
  // outer size of 4.
  if (static_cast<std::uint64_t>(outer_size) != static_cast<std::uint64_t>(data_size) + 8) {
    Fail(name, "picture record's outer size " + std::to_string(outer_size) +
                   " is not its data size " + std::to_string(data_size) + " + 8");
  }
  if (!in.Take(data_size, entry.jpeg)) {
    Fail(name, "picture record's data (" + std::to_string(data_size) + " bytes) runs past the " +
                   "end of the layout");
  }
  const std::size_t n = entry.jpeg.size();
  // The length test comes first because it guards the indexing here and the n - 2 below.
  if (n < 4 || entry.jpeg[0] != 0xFF || entry.jpeg[1] != 0xD8) {
    Fail(name, "picture data is not JPEG (no start-of-image marker)");
  }
  if (entry.jpeg[n - 2] != 0xFF || entry.jpeg[n - 1] != 0xD9) {
    Fail(name, "picture data does not end with the end-of-image marker");
  }
  // The header and data were taken back to back, so the record starts 12 bytes before the data;
  // 100 data bytes give a record of 112.
  entry.record = {entry.jpeg.data() - RecordHeaderSize, in.offset() - start};
}

}  // namespace

int HolderNumber(std::string_view name) {
  constexpr std::string_view Prefix = "Image";
  if (name.size() <= Prefix.size() || name.substr(0, Prefix.size()) != Prefix) return 0;
  const std::string_view digits = name.substr(Prefix.size());
  // Refusing a leading zero gives each holder one spelling: "Image013" must not pass as Image13.
  if (digits[0] == '0') return 0;
  int k = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
  // Refuses numbers too large for int and trailing characters, as in "Image1x". A minus sign does
  // parse, and the range test below turns "Image-1" away.
  if (error != std::errc() || end != digits.data() + digits.size()) return 0;
  return k >= 1 && k <= FrameCount ? k : 0;
}

ParsedLayout ParseLayout(std::span<const std::uint8_t> layout) {
  Cursor in(layout);
  std::span<const std::uint8_t> magic;
  std::uint32_t count = 0;
  if (!in.Take(4, magic) || !Equal(magic, LayoutMagic)) {
    throw LayoutError("window layout: does not start with the layout magic \"WLAY\"");
  }
  if (!in.U32(count)) throw LayoutError("window layout: cut short in its header");

  ParsedLayout parsed;
  std::array<bool, FrameCount> seen{};
  std::size_t stored = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    // Appended piece by piece: g++ 12 misreads "#" + std::string as an
    // overlapping copy (-Wrestrict).
    std::string place = "#";
    place += std::to_string(i + 1);
    place += " in storage";
    std::uint8_t name_size = 0;
    std::span<const std::uint8_t> name_bytes;
    // The order matters: the size is read, then checked, and only then used to take the name.
    if (!in.U8(name_size) || name_size == 0 || name_size > MaxNameSize ||
        !in.Take(name_size, name_bytes)) {
      Fail(place, "entry cut short or its name unreadable");
    }
    const std::string name(name_bytes.begin(), name_bytes.end());
    const int k = HolderNumber(name);
    if (k == 0) Fail("'" + name + "' (" + place + ")", "not a frame holder's name");
    // This also bounds the writes to parsed.stored: only 36 names are accepted, so a 37th entry
    // must repeat one and fails here, whatever count claims.
    if (seen[static_cast<std::size_t>(k - 1)]) Fail(name, "stored twice");
    seen[static_cast<std::size_t>(k - 1)] = true;

    HolderEntry& entry = parsed.by_holder[static_cast<std::size_t>(k - 1)];
    entry.name = name;
    std::uint8_t hidden = 0;
    if (!in.I32(entry.left) || !in.I32(entry.top) || !in.U32(entry.width) ||
        !in.U32(entry.height) || !in.U8(hidden)) {
      Fail(name, "entry cut short before its picture record");
    }
    if (entry.width != static_cast<std::uint32_t>(FrameWidth) ||
        entry.height != static_cast<std::uint32_t>(FrameHeight)) {
      Fail(name, "size " + std::to_string(entry.width) + " x " + std::to_string(entry.height) +
                     " is not " + std::to_string(FrameWidth) + " x " + std::to_string(FrameHeight));
    }
    if (hidden > 1) Fail(name, "hidden state is neither 0 nor 1");
    entry.hidden = hidden == 1;
    ReadRecord(in, name, entry);
    parsed.stored[stored++] = k;
  }
  // Catches a count that is too small, reporting the lowest missing number. Passing it means all
  // 36 entries were stored, so stored - 1 below is a valid index even though count may have been
  // read as 0.
  for (int k = 1; k <= FrameCount; ++k) {
    if (!seen[static_cast<std::size_t>(k - 1)]) Fail(HolderName(k), "missing from the layout");
  }
  // Bytes after the last entry belong to no holder; they are reported against
  // the entry they follow.
  if (in.left() != 0) {
    Fail(HolderName(parsed.stored[stored - 1]),
         std::to_string(in.left()) + " stray byte(s) after its entry, the last in the layout");
  }
  return parsed;
}

}  // namespace frames
