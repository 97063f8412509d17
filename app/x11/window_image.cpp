#include "app/x11/window_image.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>
#include <cstring>

#include "app/x11/x11_errors.h"

namespace app::x11 {
namespace {

bool ServesImage(const XImage* image) {
  return image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
}

}  // namespace

std::unique_ptr<WindowImage> WindowImage::Create(Display* display, Visual* visual, int depth,
                                                 int width, int height) {
  std::unique_ptr<WindowImage> image(new WindowImage(display));
  if (image->CreateShared(visual, depth, width, height)) return image;
  if (image->image_ != nullptr) return nullptr;  // shared, but not in the frames' pixels
  if (image->CreatePlain(visual, depth, width, height)) return image;
  return nullptr;
}

WindowImage::~WindowImage() {
  if (image_ == nullptr) return;
  if (shared_) {
    XShmDetach(display_, &segment_);
    shmdt(segment_.shmaddr);
    image_->data = nullptr;
  }
  XDestroyImage(image_);  // frees our own memory with it
}

PixelTarget WindowImage::Target() const {
  return {reinterpret_cast<std::uint8_t*>(image_->data), image_->width, image_->height,
          image_->bytes_per_line};
}

void WindowImage::Put(Window window, GC gc, Rect r) const {
  if (r.w <= 0 || r.h <= 0) return;
  if (shared_) {
    XShmPutImage(display_, window, gc, image_, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                 static_cast<unsigned>(r.h), False);
  } else {
    XPutImage(display_, window, gc, image_, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
              static_cast<unsigned>(r.h));
  }
}

bool WindowImage::CreateShared(Visual* visual, int depth, int width, int height) {
  int opcode = 0;
  int first_event = 0;
  int first_error = 0;
  const char* name = DisplayString(display_);
  // Only a server on this machine can see our memory.
  const bool local = name[0] == ':' || std::strncmp(name, "unix:", 5) == 0;
  if (!local || !XQueryExtension(display_, "MIT-SHM", &opcode, &first_event, &first_error)) {
    return false;
  }
  ExpectShmRequests(opcode);
  image_ = XShmCreateImage(display_, visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                           &segment_, static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (image_ == nullptr) return false;
  if (!ServesImage(image_)) return false;  // Create gives up on this visual
  const std::size_t bytes = static_cast<std::size_t>(image_->bytes_per_line) * height;
  segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  void* address = segment_.shmid < 0 ? nullptr : shmat(segment_.shmid, nullptr, 0);
  if (address == nullptr || address == reinterpret_cast<void*>(-1)) {
    if (segment_.shmid >= 0) shmctl(segment_.shmid, IPC_RMID, nullptr);
    return Abandon();
  }
  segment_.shmaddr = image_->data = static_cast<char*>(address);
  segment_.readOnly = False;
  XShmAttach(display_, &segment_);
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
  image_ = XCreateImage(display_, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                        static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  if (image_ == nullptr || !ServesImage(image_)) return false;
  image_->data =
      static_cast<char*>(std::calloc(static_cast<std::size_t>(image_->bytes_per_line) * height, 1));
  return image_->data != nullptr;
}

bool WindowImage::Abandon() {
  image_->data = nullptr;
  XDestroyImage(image_);
  image_ = nullptr;
  return false;
}

}  // namespace app::x11
