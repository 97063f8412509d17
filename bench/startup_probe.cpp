// startup_probe.so: marks the moments of a program's start-up from outside
// its code, for bench/startup.py. Loaded with LD_PRELOAD; it writes one line
// "NAME CLOCK_MONOTONIC_NS" to the file named by STARTUP_PROBE_OUT at:
//   main               the program's main is entered (libraries loaded)
//   connected          XOpenDisplay returned (each connection)
//   window             XCreateWindow / XCreateSimpleWindow returned
//   shm_attached       XShmAttach returned
//   thread_end         a thread the program started with std::thread ended
//                      (its start routine returned)
//   library_thread_end a thread some library started ended (Pango's, which
//                      set fontconfig up for libdecor's title)
//   mapped             XMapWindow / XMapRaised was called
//   put                XShmPutImage returned
// and on Wayland:
//   wl_connected       wl_display_connect returned
//   libdecor_loaded    libdecor_new returned (its plugin and what that loads)
//   decorated          libdecor_decorate returned
//   wl_mapped          libdecor_frame_map was called
//   configured         libdecor_frame_commit returned (a configure answered,
//                      the decorations drawn)
//   wl_buffer          the window's shared memory was made (memfd_create of
//                      "bimodulift-surface")
// Each call is passed on to the real function; the X, Wayland and libdecor
// types are opaque here.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int OutputFd() {
  static const int fd = [] {
    const char* path = std::getenv("STARTUP_PROBE_OUT");
    return path == nullptr ? -1 : open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }();
  return fd;
}

void Mark(const char* name) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  char line[64];
  const int n = std::snprintf(line, sizeof line, "%s %lld\n", name,
                              static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec);
  if (OutputFd() >= 0 && write(OutputFd(), line, static_cast<std::size_t>(n)) < 0) return;
}

// The real function: the next definition after this library, or, when the
// program loaded `library` into a scope of its own (a module opened with
// RTLD_LOCAL), the one in that library.
template <typename F>
F Next(const char* name, const char* library = nullptr) {
  void* function = dlsym(RTLD_NEXT, name);
  if (function == nullptr && library != nullptr) {
    function = dlsym(dlopen(library, RTLD_LAZY | RTLD_NOLOAD), name);
  }
  return reinterpret_cast<F>(function);
}

using Main = int (*)(int, char**, char**);
Main real_main = nullptr;

int MarkedMain(int argc, char** argv, char** env) {
  Mark("main");
  return real_main(argc, argv, env);
}

struct ThreadStart {
  void* (*routine)(void*);
  void* arg;
  bool own;
};

// Whether `routine` is std::thread's start routine, which lives in the C++
// run-time: the program's own threads are started that way.
bool StartedByStdThread(void* (*routine)(void*)) {
  Dl_info info{};
  return dladdr(reinterpret_cast<void*>(routine), &info) != 0 && info.dli_fname != nullptr &&
         std::strstr(info.dli_fname, "libstdc++") != nullptr;
}

void* MarkedThread(void* raw) {
  const ThreadStart start = *static_cast<ThreadStart*>(raw);
  std::free(raw);
  void* result = start.routine(start.arg);
  Mark(start.own ? "thread_end" : "library_thread_end");
  return result;
}

}  // namespace

extern "C" {

int __libc_start_main(Main main, int argc, char** argv, void (*init)(), void (*fini)(),
                      void (*rtld_fini)(), void* stack_end) {
  real_main = main;
  using Start = int (*)(Main, int, char**, void (*)(), void (*)(), void (*)(), void*);
  return Next<Start>("__libc_start_main")(MarkedMain, argc, argv, init, fini, rtld_fini, stack_end);
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*routine)(void*),
                   void* arg) {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const Create next = Next<Create>("pthread_create");
  auto* start = static_cast<ThreadStart*>(std::malloc(sizeof(ThreadStart)));
  *start = {routine, arg, StartedByStdThread(routine)};
  return next(thread, attr, MarkedThread, start);
}

void* XOpenDisplay(const char* name) {
  static const auto next = Next<void* (*)(const char*)>("XOpenDisplay", "libX11.so.6");
  void* display = next(name);
  Mark("connected");
  return display;
}

unsigned long XCreateWindow(void* d, unsigned long parent, int x, int y, unsigned w, unsigned h,
                            unsigned border, int depth, unsigned cls, void* visual,
                            unsigned long mask, void* attributes) {
  using Create = unsigned long (*)(void*, unsigned long, int, int, unsigned, unsigned, unsigned,
                                   int, unsigned, void*, unsigned long, void*);
  static const Create next = Next<Create>("XCreateWindow", "libX11.so.6");
  const unsigned long window =
      next(d, parent, x, y, w, h, border, depth, cls, visual, mask, attributes);
  Mark("window");
  return window;
}

unsigned long XCreateSimpleWindow(void* d, unsigned long parent, int x, int y, unsigned w,
                                  unsigned h, unsigned border_width, unsigned long border,
                                  unsigned long background) {
  using Create = unsigned long (*)(void*, unsigned long, int, int, unsigned, unsigned, unsigned,
                                   unsigned long, unsigned long);
  static const Create next = Next<Create>("XCreateSimpleWindow", "libX11.so.6");
  const unsigned long window = next(d, parent, x, y, w, h, border_width, border, background);
  Mark("window");
  return window;
}

int XShmAttach(void* d, void* segment) {
  static const auto next = Next<int (*)(void*, void*)>("XShmAttach", "libXext.so.6");
  const int result = next(d, segment);
  Mark("shm_attached");
  return result;
}

int XMapWindow(void* d, unsigned long window) {
  static const auto next = Next<int (*)(void*, unsigned long)>("XMapWindow", "libX11.so.6");
  Mark("mapped");
  return next(d, window);
}

int XMapRaised(void* d, unsigned long window) {
  static const auto next = Next<int (*)(void*, unsigned long)>("XMapRaised", "libX11.so.6");
  Mark("mapped");
  return next(d, window);
}

int XShmPutImage(void* d, unsigned long drawable, void* gc, void* image, int src_x, int src_y,
                 int dst_x, int dst_y, unsigned w, unsigned h, int send_event) {
  using Put =
      int (*)(void*, unsigned long, void*, void*, int, int, int, int, unsigned, unsigned, int);
  static const Put next = Next<Put>("XShmPutImage", "libXext.so.6");
  const int result = next(d, drawable, gc, image, src_x, src_y, dst_x, dst_y, w, h, send_event);
  Mark("put");
  return result;
}

void* wl_display_connect(const char* name) {
  static const auto next = Next<void* (*)(const char*)>("wl_display_connect");
  void* display = next(name);
  Mark("wl_connected");
  return display;
}

void* libdecor_new(void* display, void* iface) {
  static const auto next = Next<void* (*)(void*, void*)>("libdecor_new");
  void* context = next(display, iface);
  Mark("libdecor_loaded");
  return context;
}

void* libdecor_decorate(void* context, void* surface, void* iface, void* data) {
  static const auto next = Next<void* (*)(void*, void*, void*, void*)>("libdecor_decorate");
  void* frame = next(context, surface, iface, data);
  Mark("decorated");
  return frame;
}

void libdecor_frame_map(void* frame) {
  static const auto next = Next<void (*)(void*)>("libdecor_frame_map");
  Mark("wl_mapped");
  next(frame);
}

void libdecor_frame_commit(void* frame, void* state, void* configuration) {
  static const auto next = Next<void (*)(void*, void*, void*)>("libdecor_frame_commit");
  next(frame, state, configuration);
  Mark("configured");
}

int memfd_create(const char* name, unsigned flags) {
  static const auto next = Next<int (*)(const char*, unsigned)>("memfd_create");
  if (std::strcmp(name, "bimodulift-surface") == 0) Mark("wl_buffer");
  return next(name, flags);
}

}  // extern "C"
