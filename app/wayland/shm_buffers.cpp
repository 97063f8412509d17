#include "app/wayland/shm_buffers.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace app::wayland {
namespace {

void Released(void* data, wl_buffer* /*buffer*/) {
  static_cast<ShmBuffer*>(data)->held = false;
}

const wl_buffer_listener BufferListener{Released};

// Three-byte rows are padded to a multiple of 12 bytes: whole 32-bit words,
// which a compositor's GL upload takes for granted (its rows are aligned to
// 4 bytes), and whole pixels, which it counts its row length in.
int StrideFor(ShmFormat format, int width) {
  return format == ShmFormat::Rgb888 ? (width * 3 + 11) / 12 * 12 : width * 4;
}

}  // namespace

std::uint32_t WaylandCode(ShmFormat format) {
  switch (format) {
    case ShmFormat::Argb8888:
      return WL_SHM_FORMAT_ARGB8888;
    case ShmFormat::Rgb888:
      return WL_SHM_FORMAT_RGB888;
    case ShmFormat::Xrgb8888:
      break;
  }
  return WL_SHM_FORMAT_XRGB8888;
}

void ShmBuffers::NoMemory(const char* step) {
  ending_.Fatal(std::string("cannot make the window's shared memory: ") + step + ": " +
                std::strerror(errno));
}

void ShmBuffers::SetFormat(ShmFormat format) {
  if (format == format_) return;
  Drop();
  format_ = format;
}

ShmBuffer* ShmBuffers::Acquire(int width, int height) {
  if (!buffers_.empty() &&
      (buffers_.front()->width != width || buffers_.front()->height != height)) {
    Drop();
  }
  for (const auto& b : buffers_) {
    if (!b->held) return b.get();
  }
  if (static_cast<int>(buffers_.size()) >= MaxBuffers) {
    return nullptr;
  }

  const int stride = StrideFor(format_, width);
  const std::size_t size = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  const int fd = memfd_create("bimodulift-surface", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) NoMemory("memfd_create");
  // Allocated now, in one go: a page the file could not get later would end
  // the process at the write that needs it, with a signal rather than a line.
  if (ftruncate(fd, static_cast<off_t>(size)) != 0) NoMemory("ftruncate");
  if (fallocate(fd, 0, 0, static_cast<off_t>(size)) != 0) NoMemory("fallocate");
  void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0);
  if (pixels == MAP_FAILED) NoMemory("mmap");
  // The compositor may trust the size no longer changes.
  fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
  wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<std::int32_t>(size));
  auto made = std::make_unique<ShmBuffer>();
  made->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WaylandCode(format_));
  // The buffer keeps the memory; neither the pool nor the file is needed.
  wl_shm_pool_destroy(pool);
  close(fd);
  made->pixels = static_cast<std::uint8_t*>(pixels);
  made->width = width;
  made->height = height;
  made->stride = stride;
  made->layout = format_ == ShmFormat::Rgb888 ? PixelLayout::Bgr24 : PixelLayout::Bgrx32;
  wl_buffer_add_listener(made->buffer, &BufferListener, made.get());
  buffers_.push_back(std::move(made));
  return buffers_.back().get();
}

void ShmBuffers::Drawn(const ShmBuffer* drawn, Rect r) {
  for (const auto& b : buffers_) {
    if (b.get() != drawn) b->stale = Union(b->stale, r);
  }
}

void ShmBuffers::Drop() {
  for (const auto& b : buffers_) {
    // A buffer the compositor still shows stays on the screen: destroying
    // our handle does not take the memory from the compositor's own mapping.
    wl_buffer_destroy(b->buffer);
    munmap(b->pixels, static_cast<std::size_t>(b->stride) * static_cast<std::size_t>(b->height));
  }
  buffers_.clear();
}

}  // namespace app::wayland
