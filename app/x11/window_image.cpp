/*
 * Creates the window's image, hands out the memory the program draws into and sends rectangles of
 * it to the server. Create tries shared memory first and falls back to an image in our own memory;
 * where the visual's pixels differ from the frames' it also sets up a separate drawing and lookup
 * tables. Whether that drawing is empty decides, in both Target and Put, if pixels are converted.
 * The destructor releases the memory according to which kind of image was made.
 */
#include "app/x11/window_image.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "app/x11/x11_errors.h"

namespace app::x11 {
namespace {

// Whether the frames can be drawn into the image as they are widened (B, G,
// R, X words), or only through a conversion.
bool DrawnDirectly(const XImage* image, const PixelFormat& format) {
  // The byte order is the image's, not this machine's: least significant byte first puts B, G, R,
  // X in memory on either kind of host.
  return format.Bgrx() && image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
}

bool Convertible(const XImage* image) {
  return image->bits_per_pixel == 16 || image->bits_per_pixel == 32;
}

}  // namespace

Visual* TrueColourVisual(Display* display, int screen, int& depth) {
  depth = DefaultDepth(display, screen);
  Visual* visual = DefaultVisual(display, screen);
  if (visual->c_class == TrueColor) return visual;
  XVisualInfo info{};
  // The default visual may use a palette, so a true-colour one is looked for. A window on it may
  // then differ in depth from its parent, which is why the depth is handed back with the visual.
  if (XMatchVisualInfo(display, screen, 24, TrueColor, &info) == 0) return nullptr;
  depth = info.depth;
  return info.visual;
}

std::unique_ptr<WindowImage> WindowImage::Create(Display* display, Visual* visual, int depth,
                                                 int width, int height) {
  const PixelFormat format({visual->red_mask, visual->green_mask, visual->blue_mask});
  if (visual->c_class != TrueColor || !format.Served()) return nullptr;
  // The constructor is private, so std::make_unique cannot be used.
  std::unique_ptr<WindowImage> image(new WindowImage(display, format));
  // A failed CreateShared leaves image_ null again, so CreatePlain overwrites no live image.
  if (!image->CreateShared(visual, depth, width, height) &&
      !image->CreatePlain(visual, depth, width, height)) {
    return nullptr;
  }
  if (!DrawnDirectly(image->image_, format)) {
    // Convert writes only 2-byte and 4-byte pixels, so a packed 24-bit image is refused. Returning
    // here lets the destructor release the image already made.
    if (!Convertible(image->image_)) return nullptr;
    image->drawing_.assign(static_cast<std::size_t>(width) * height * DrawingBytes, 0);
    // Each table holds one channel's bits already scaled and shifted, so converting a pixel takes
    // three lookups and no division. Index 0 is blue because the frames' bytes run B, G, R.
    for (int v = 0; v < 256; ++v) {
      const auto c = static_cast<std::uint8_t>(v);
      image->place_[0][static_cast<std::size_t>(v)] = format.Pixel(0, 0, c);
      image->place_[1][static_cast<std::size_t>(v)] = format.Pixel(0, c, 0);
      image->place_[2][static_cast<std::size_t>(v)] = format.Pixel(c, 0, 0);
    }
  }
  return image;
}

WindowImage::~WindowImage() {
  if (image_ == nullptr) return;
  if (shared_) {
    // The server is told to detach before our own mapping goes. The pixels belong to the segment
    // and not to the heap, so the image must drop its pointer before it is destroyed.
    XShmDetach(display_, &segment_);
    shmdt(segment_.shmaddr);
    image_->data = nullptr;
  }
  XDestroyImage(image_);  // frees our own memory with it
}

PixelTarget WindowImage::Target() const {
  if (Converts()) {
    // The drawing has no padding between rows, so its stride is exactly three bytes times the
    // width, unlike the image's own bytes_per_line.
    return {const_cast<std::uint8_t*>(drawing_.data()), image_->width, image_->height,
            image_->width * DrawingBytes, PixelLayout::Bgr24};
  }
  return {reinterpret_cast<std::uint8_t*>(image_->data), image_->width, image_->height,
          image_->bytes_per_line, PixelLayout::Bgrx32};
}

void WindowImage::Put(Window window, GC gc, Rect r) {
  r = ClippedTo(r, image_->width, image_->height);
  // An update wholly outside the image sends nothing, and the casts to unsigned below see only
  // positive sizes.
  if (r.w <= 0 || r.h <= 0) return;
  if (Converts()) Convert(r);
  if (shared_) {
    // Source and destination positions are the same because the image covers the client area one
    // to one. The final False asks for no completion event.
    XShmPutImage(display_, window, gc, image_, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                 static_cast<unsigned>(r.h), False);
  } else {
    XPutImage(display_, window, gc, image_, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
              static_cast<unsigned>(r.h));
  }
}

void WindowImage::Convert(Rect r) {
  // Pixel values are computed in this machine's byte order and swapped only if the image wants the
  // other: 0xF800 is then stored as 0x00F8.
  const bool swap =
      image_->byte_order != (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
  for (int y = r.y; y < r.y + r.h; ++y) {
    const std::uint8_t* from =
        &drawing_[(static_cast<std::size_t>(y) * image_->width + r.x) * DrawingBytes];
    // Image rows may be padded: 101 pixels of 2 bytes take 202 bytes, or 204 when rows are padded
    // to 32 bits. The row start must therefore come from bytes_per_line.
    char* row = image_->data + static_cast<std::ptrdiff_t>(y) * image_->bytes_per_line;
    for (int x = r.x; x < r.x + r.w; ++x, from += DrawingBytes) {
      const std::uint32_t pixel = place_[0][from[0]] | place_[1][from[1]] | place_[2][from[2]];
      if (image_->bits_per_pixel == 16) {
        auto value = static_cast<std::uint16_t>(pixel);
        if (swap) value = static_cast<std::uint16_t>((value >> 8) | (value << 8));
        // Copying bytes avoids writing through a cast pointer into a char buffer.
        std::memcpy(row + static_cast<std::ptrdiff_t>(x) * 2, &value, 2);
      } else {
        const std::uint32_t value = swap ? __builtin_bswap32(pixel) : pixel;
        std::memcpy(row + static_cast<std::ptrdiff_t>(x) * 4, &value, 4);
      }
    }
  }
}

bool WindowImage::CreateShared(Visual* visual, int depth, int width, int height) {
  int opcode = 0;
  int first_event = 0;
  int first_error = 0;
  const char* name = DisplayString(display_);
  // Only a server on this machine can see our memory.
  const bool local = name[0] == ':' || std::strncmp(name, "unix:", 5) == 0;
  // A display name with a host in it counts as remote, even if that host is this machine, and gets
  // the plain image.
  if (!local || !XQueryExtension(display_, "MIT-SHM", &opcode, &first_event, &first_error)) {
    return false;
  }
  ExpectShmRequests(opcode);
  image_ = XShmCreateImage(display_, visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                           &segment_, static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (image_ == nullptr) return false;
  // The size is known only now, since Xlib works out the padded row length when it makes the
  // image.
  const std::size_t bytes = static_cast<std::size_t>(image_->bytes_per_line) * height;
  segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  void* address = segment_.shmid < 0 ? nullptr : shmat(segment_.shmid, nullptr, 0);
  // shmat reports failure as -1 and not as null. A segment already created must be removed here,
  // as it would otherwise outlive the process.
  if (address == nullptr || address == reinterpret_cast<void*>(-1)) {
    if (segment_.shmid >= 0) shmctl(segment_.shmid, IPC_RMID, nullptr);
    return Abandon();
  }
  segment_.shmaddr = image_->data = static_cast<char*>(address);
  segment_.readOnly = False;
  XShmAttach(display_, &segment_);
  // XSync waits until the server has handled the attach, so any error has arrived before ShmFailed
  // is asked, and the segment is not marked for removal while the server has yet to attach.
  XSync(display_, False);                     // learn now whether the server could attach it
  shmctl(segment_.shmid, IPC_RMID, nullptr);  // gone once both sides let go
  if (ShmFailed()) {
    shmdt(segment_.shmaddr);
    return Abandon();
  }
  shared_ = true;
  return true;
}

bool WindowImage::CreatePlain(Visual* visual, int depth, int width, int height) {
  // Rows are padded to 32 bits, and the 0 lets Xlib compute the row length. The image starts
  // without data because that length is needed to size it.
  image_ = XCreateImage(display_, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                        static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  if (image_ == nullptr) return false;
  image_->data =
      static_cast<char*>(std::calloc(static_cast<std::size_t>(image_->bytes_per_line) * height, 1));
  // If the allocation fails, image_ stays set and the destructor frees it.
  return image_->data != nullptr;
}

bool WindowImage::Abandon() {
  // The data pointer is cleared so that destroying the image cannot touch the segment's memory,
  // and image_ is reset for CreatePlain. The false result lets CreateShared return this call
  // directly.
  image_->data = nullptr;
  XDestroyImage(image_);
  image_ = nullptr;
  return false;
}

}  // namespace app::x11
