/*
 * Runs a Wayland server on a thread of its own inside the test's process, writes the requests its
 * objects receive as lines of text, and answers them much as a compositor would. Objects bound or
 * made by a client pass through Created, and their requests through Dispatch, which records each
 * one before Act responds. The test's calls hand a task to the server thread through Run and wait
 * for it, so protocol state needs no lock; only the task queue and the recorded lines are shared
 * under the mutex. Calls that send an event need the client to have made the object it goes to.
 */
#include "app/wayland/testing/recording_compositor.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-server.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "xdg-decoration-unstable-v1-server-protocol.h"
#include "xdg-shell-server-protocol.h"

namespace app::wayland::testing {

struct RecordingCompositor::Server {
  explicit Server(Decorations decorations) : decorations(decorations) {
    char dir[] = "/tmp/recording-compositor-XXXXXX";  // mode 0700
    if (mkdtemp(dir) == nullptr || pipe(wake) != 0) std::abort();
    runtime = dir;
    // libwayland puts its socket in XDG_RUNTIME_DIR, so the variable has to be set before the
    // socket is added.
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const char* name = wl_display_add_socket_auto(display);
    if (name == nullptr) std::abort();
    socket = name;
    wl_display_init_shm(display);
    client_created.notify = ClientCreated;
    wl_display_add_client_created_listener(display, &client_created);
    // Version 4 is the first with wl_surface.damage_buffer. `this` reaches Bind as its data
    // pointer.
    wl_global_create(display, &wl_compositor_interface, 4, this, Bind<&wl_compositor_interface>);
    wm_base_global =
        wl_global_create(display, &xdg_wm_base_interface, 3, this, Bind<&xdg_wm_base_interface>);
    seat_global = wl_global_create(display, &wl_seat_interface, 5, this, Bind<&wl_seat_interface>);
    // Offered so that a window that chose libdecor where it should not
    // would get its decorations (and show its choice) rather than fail.
    wl_global_create(display, &wl_subcompositor_interface, 1, this,
                     Bind<&wl_subcompositor_interface>);
    // With None the client finds no decoration manager in the registry at all, rather than one
    // that refuses.
    if (decorations != Decorations::None) {
      wl_global_create(display, &zxdg_decoration_manager_v1_interface, 1, this,
                       Bind<&zxdg_decoration_manager_v1_interface>);
    }
    // The pipe's read end is part of the event loop, so a byte written by another thread ends a
    // dispatch that would otherwise wait without limit.
    woken = wl_event_loop_add_fd(wl_display_get_event_loop(display), wake[0], WL_EVENT_READABLE,
                                 Woken, this);
    MakeKeymap();
    // Started last: everything above is set up on the caller's thread, before a second thread can
    // look at it.
    thread = std::thread([this] {
      wl_event_loop* loop = wl_display_get_event_loop(display);
      while (running) {
        // Events queued while handling requests only sit in a buffer. Without this flush the loop
        // could block while the client waits for them.
        wl_display_flush_clients(display);
        wl_event_loop_dispatch(loop, -1);
      }
    });
  }
  ~Server() {
    // `running` belongs to the server thread, so a task clears it; the same wake-up gets the loop
    // out of its wait. After the join this thread may take the display apart, clients first, since
    // wl_display_destroy leaves them alone.
    Run([this] { running = false; });
    thread.join();
    wl_event_source_remove(woken);
    wl_display_destroy_clients(display);
    wl_display_destroy(display);
    close(wake[0]);
    close(wake[1]);
    close(keymap_fd);
    std::filesystem::remove_all(runtime);
  }

  // Runs `task` on the server's thread and waits for it.
  void Run(std::function<void()> task) {
    // Each call takes a number, and tasks run in order: if `queued` was 4, this one is 5 and waits
    // until `ran` reaches 5. Because the caller waits, a task may capture its locals by reference.
    // A call from the server's thread would wait for itself.
    std::unique_lock lock(mutex);
    const std::uint64_t mine = ++queued;
    tasks.push_back(std::move(task));
    const char byte = 1;
    if (write(wake[1], &byte, 1) != 1) std::abort();
    ran_cv.wait(lock, [&] { return ran >= mine; });
  }
  static int Woken(int fd, std::uint32_t /*mask*/, void* data) {
    auto* s = static_cast<Server*>(data);
    char bytes[64];
    // One read may swallow the bytes of several tasks. That is fine, as the queue and not the
    // number of bytes says what is left to run; a later wake-up may find it empty.
    if (read(fd, bytes, sizeof bytes) <= 0) return 0;
    std::unique_lock lock(s->mutex);
    while (!s->tasks.empty()) {
      auto task = std::move(s->tasks.front());
      s->tasks.pop_front();
      // The mutex is not recursive and Record takes it, so it is let go while the task runs. Other
      // threads can queue more work meanwhile.
      lock.unlock();
      task();
      // Flushed before the task counts as run, so the events it sent have been written out by the
      // time Run returns.
      wl_display_flush_clients(s->display);
      lock.lock();
      ++s->ran;
    }
    s->ran_cv.notify_all();
    return 0;
  }

  // Every buffer a client makes (wl_shm's own, which never reach Dispatch)
  // is followed from its creation to its destruction.
  struct LiveBuffer {
    wl_listener destroyed;
    Server* server;
    wl_resource* buffer;
  };
  // The listener sits inside the struct and libwayland keeps its address, so the struct must not
  // move. The vector holds unique_ptrs: when it grows, only the pointers are moved.
  struct ClientWatch {
    wl_listener resource_created;
    Server* server;
  };
  static void ClientCreated(wl_listener* listener, void* data) {
    // wl_container_of uses `s` for its type alone, so naming it in its own initialiser reads no
    // value.
    Server* s = wl_container_of(listener, s, client_created);
    s->client_watches.push_back(std::make_unique<ClientWatch>(ClientWatch{{}, s}));
    ClientWatch& watch = *s->client_watches.back();
    watch.resource_created.notify = ResourceCreated;
    wl_client_add_resource_created_listener(static_cast<wl_client*>(data), &watch.resource_created);
  }
  static void ResourceCreated(wl_listener* listener, void* data) {
    auto* resource = static_cast<wl_resource*>(data);
    // The signal fires for every kind of object the client makes; only buffers are followed.
    if (std::string_view(wl_resource_get_class(resource)) != "wl_buffer") return;
    ClientWatch* watch = wl_container_of(listener, watch, resource_created);
    // Owned by no container: BufferDestroyed deletes it when the resource goes.
    auto* live = new LiveBuffer{{}, watch->server, resource};
    live->destroyed.notify = BufferDestroyed;
    wl_resource_add_destroy_listener(resource, &live->destroyed);
    watch->server->live_buffers.push_back(resource);
  }
  static void BufferDestroyed(wl_listener* listener, void* /*data*/) {
    LiveBuffer* live = wl_container_of(listener, live, destroyed);
    auto& buffers = live->server->live_buffers;
    // The find cannot miss, since ResourceCreated adds the buffer to the list along with the
    // listener that leads here.
    buffers.erase(std::find(buffers.begin(), buffers.end(), live->buffer));
    delete live;
  }
  // How many buffers of at least the client width live now: the window's
  // pool, without the pointer's arrow.
  int LiveSurfaceBuffers() const {
    int count = 0;
    for (wl_resource* buffer : live_buffers) {
      wl_shm_buffer* shm = wl_shm_buffer_get(buffer);
      count += shm != nullptr && wl_shm_buffer_get_width(shm) >= ClientWidth ? 1 : 0;
    }
    return count;
  }

  // Takes the mutex because tests read the lines from their own thread, so it must not be called
  // with the mutex held.
  void Record(std::string line) {
    std::lock_guard lock(mutex);
    requests.push_back(std::move(line));
  }

  // libwayland's bind callback is not told which interface was bound. Making it a template
  // parameter gives each global a function that knows.
  template <const wl_interface* Interface>
  static void Bind(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
    auto* s = static_cast<Server*>(data);
    s->Created(wl_resource_create(client, Interface, static_cast<int>(version), id));
  }

  void Created(wl_resource* made) {
    // Every request of every object of ours comes to Dispatch.
    wl_resource_set_dispatcher(made, Dispatch, this, this, nullptr);
    const std::string_view kind = wl_resource_get_class(made);
    if (kind == "xdg_wm_base") {
      wm_base = made;
      // Kept alive for the objects bound, announced to no registry after.
      if (withdraw_wm_base) wl_global_remove(wm_base_global);
    }
    if (kind == "xdg_surface") xdg_surface = made;
    if (kind == "xdg_toplevel") {
      // A new toplevel is configured at its own first commit.
      toplevel = made;
      configured_once = false;
    }
    if (kind == "wl_callback") frames.push_back(made);
    // Later surfaces, such as a pointer's, do not replace the first, and buffers committed to them
    // stay out of `committed`.
    if (kind == "wl_surface" && surface == nullptr) surface = made;  // the window's own
    if (kind == "wl_seat") {
      seat = made;
      // Sent as soon as the seat is bound: a client asks for its keyboard and pointer only once
      // they are announced.
      wl_seat_send_capabilities(made, WL_SEAT_CAPABILITY_POINTER | WL_SEAT_CAPABILITY_KEYBOARD);
    }
    if (kind == "wl_pointer") pointer = made;
    if (kind == "wl_keyboard") {
      keyboard = made;
      // The keymap goes out at creation, ahead of any enter or key event, because the client needs
      // it to make sense of key codes.
      wl_keyboard_send_keymap(made, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, keymap_fd, keymap_size);
      wl_keyboard_send_repeat_info(made, RepeatRate, RepeatDelayMs);
    }
    if (kind == "wl_output") {
      wl_output_send_geometry(made, 0, 0, 0, 0, WL_OUTPUT_SUBPIXEL_UNKNOWN, "recording", "output",
                              WL_OUTPUT_TRANSFORM_NORMAL);
      wl_output_send_mode(made, WL_OUTPUT_MODE_CURRENT, 1000, 800, refresh_mhz);
      wl_output_send_scale(made, output_scale);
      // `done` closes the group: a client applies geometry, mode and scale together when it
      // arrives.
      wl_output_send_done(made);
      output = made;
    }
  }

  // Turns a request into one line by walking the message's signature beside its arguments. A
  // wl_surface.damage_buffer with the signature "4iiii" can become
  // "wl_surface.damage_buffer(0,0,10,20)".
  static int Dispatch(const void* /*implementation*/, void* target, std::uint32_t /*opcode*/,
                      const wl_message* message, wl_argument* args) {
    auto* resource = static_cast<wl_resource*>(target);
    auto* s = static_cast<Server*>(wl_resource_get_user_data(resource));
    std::string line = std::string(wl_resource_get_class(resource)) + "." + message->name + "(";
    int i = 0;
    for (const char* p = message->signature; *p != '\0'; ++p) {
      // Version digits and the '?' of a nullable argument have no entry in `args`, so they must
      // not advance `i`. The signature "?oii" of attach gives three arguments, as in
      // "wl_surface.attach(wl_buffer 640x480,0,0)".
      if (std::isdigit(static_cast<unsigned char>(*p)) != 0 || *p == '?') continue;
      if (i > 0) line += ",";
      switch (*p) {
        case 'i':
          line += std::to_string(args[i].i);
          break;
        case 'u':
          line += std::to_string(args[i].u);
          break;
        case 'f':
          // std::to_string writes six decimals, so 1.5 is recorded as "1.500000".
          line += std::to_string(wl_fixed_to_double(args[i].f));
          break;
        case 's':
          // A null string is written like an empty one, as a pair of quotes.
          line += std::string("\"") + (args[i].s != nullptr ? args[i].s : "") + "\"";
          break;
        case 'o': {
          auto* object = reinterpret_cast<wl_resource*>(args[i].o);
          wl_shm_buffer* buffer = object != nullptr ? wl_shm_buffer_get(object) : nullptr;
          line += object == nullptr ? std::string("null")
                  : buffer != nullptr
                      ? "wl_buffer " + std::to_string(wl_shm_buffer_get_width(buffer)) + "x" +
                            std::to_string(wl_shm_buffer_get_height(buffer))
                      : std::string(wl_resource_get_class(object));
          break;
        }
        case 'n':
          // The client already uses the new id, so the object is made at once. It takes its
          // interface from the message and its version from the parent object.
          s->Created(wl_resource_create(wl_resource_get_client(resource), message->types[i],
                                        wl_resource_get_version(resource), args[i].n));
          line += "new";
          break;
        case 'h':
          // A received descriptor belongs to the receiver; closing it here keeps one from leaking
          // with each such request.
          close(args[i].h);
          line += "fd";
          break;
        default:
          line += "array";
          break;
      }
      ++i;
    }
    // Recording comes first because Act may destroy the resource.
    s->Record(line + ")");
    s->Act(resource, message->name, args);
    return 0;
  }

  // What a compositor does about a request beyond taking note.
  void Act(wl_resource* resource, std::string_view request, wl_argument* args) {
    const std::string_view kind = wl_resource_get_class(resource);
    // Pointers to the object are cleared before it is destroyed, so that later events are not sent
    // to freed memory. The comparison leaves a newer object of the same kind in place. Nothing
    // below may touch the resource, hence the return.
    if (request == "destroy" || request == "release") {
      if (resource == toplevel) toplevel = nullptr;
      if (resource == xdg_surface) xdg_surface = nullptr;
      if (resource == seat) seat = nullptr;
      if (resource == keyboard) keyboard = nullptr;
      if (resource == pointer) pointer = nullptr;
      wl_resource_destroy(resource);
      return;
    }
    // ClientSide answers with client-side decorations whatever was asked for; otherwise the
    // requested mode is sent back.
    if (kind == "zxdg_toplevel_decoration_v1" && request == "set_mode") {
      zxdg_toplevel_decoration_v1_send_configure(
          resource, decorations == Decorations::ClientSide
                        ? std::uint32_t{ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE}
                        : args[0].u);
    }
    if (kind != "wl_surface") return;
    // Object ids mean something only within one client, so Release needs the client that the held
    // ids belong to.
    client = wl_resource_get_client(resource);
    if (request == "attach") {
      auto* buffer = reinterpret_cast<wl_resource*>(args[0].o);
      // Held buffers are remembered by id, not by pointer: the client may destroy one while it is
      // held, and Release then finds no object under that id. Zero stands for no buffer.
      pending = buffer != nullptr ? wl_resource_get_id(buffer) : 0;
      pending_buffer = buffer;
      for (std::uint32_t id : held) {
        // A line of its own among the requests, so a test can look for it with Asked.
        if (id == pending) Record("held buffer attached");
      }
    }
    if (request != "commit") return;
    // A size of 0 by 0 leaves the choice to the client. While configures are withheld the flag
    // stays unset, so no commit counts as answered.
    if (!configured_once && !withhold_configures && toplevel != nullptr && xdg_surface != nullptr) {
      configured_once = true;
      SendConfigure(0, 0, {});
    }
    // Only a commit that follows a fresh attach adds an entry; one that merely applies other state
    // does not. The highest buffer count is likewise taken at these commits only.
    if (pending != 0 && resource == surface) {
      committed.push_back(Sample(pending_buffer));
      most_surface_buffers = std::max(most_surface_buffers, LiveSurfaceBuffers());
    }
    if (pending != 0) {
      // Committing A and then B releases A and leaves B held. With `hold` set both stay held until
      // HoldBuffers(false). A commit without a new buffer releases nothing.
      if (!hold) Release();
      held.push_back(pending);
      pending = 0;
    }
    if (!withhold_frames) AnswerFrames();
  }

  // The sample pixel of a committed buffer of the window, read by its
  // format's byte order as a compositor would show it.
  static Committed Sample(wl_resource* buffer) {
    // Every early return leaves `read` as it was built, and CommittedPictures reports an unread
    // sample as -1.
    wl_shm_buffer* shm = buffer != nullptr ? wl_shm_buffer_get(buffer) : nullptr;
    if (shm == nullptr) return {};
    Committed sample;
    sample.buffer_id = wl_resource_get_id(buffer);
    sample.width = wl_shm_buffer_get_width(shm);
    sample.height = wl_shm_buffer_get_height(shm);
    sample.format = wl_shm_buffer_get_format(shm);
    // Byte offsets of red, green and blue within a pixel of the format,
    // whose name reads a little-endian word from the top.
    int bytes = 0, r = 0, g = 0, b = 0;
    switch (sample.format) {
      case WL_SHM_FORMAT_XRGB8888:
      case WL_SHM_FORMAT_ARGB8888:
        bytes = 4, r = 2, g = 1, b = 0;
        break;
      // The word is 0xRRGGBB with its lowest byte first in memory: blue at 0, green at 1, red at
      // 2. BGR888 is the mirror image.
      case WL_SHM_FORMAT_RGB888:
        bytes = 3, r = 2, g = 1, b = 0;
        break;
      case WL_SHM_FORMAT_BGR888:
        bytes = 3, r = 0, g = 1, b = 2;
        break;
      default:
        return sample;
    }
    // A narrower buffer keeps its size and format in the sample, but no pixel is read from it.
    if (wl_shm_buffer_get_width(shm) < 643) return sample;
    // The memory is the client's. Between begin and end libwayland catches the fault raised if the
    // client's file turns out shorter than its pool, and reports an error to the client instead of
    // ending this process.
    wl_shm_buffer_begin_access(shm);
    const auto* pixels = static_cast<const std::uint8_t*>(wl_shm_buffer_get_data(shm));
    const std::uint8_t* p = pixels + SampleY * wl_shm_buffer_get_stride(shm) + SampleX * bytes;
    sample.pixel = {p[r], p[g], p[b]};
    wl_shm_buffer_end_access(shm);
    sample.read = true;
    return sample;
  }

  void AnswerFrames() {
    for (wl_resource* frame : frames) {
      // A wl_callback fires once, so each is destroyed after its event, and the list is emptied to
      // keep it from being answered again.
      wl_callback_send_done(frame, 0);
      wl_resource_destroy(frame);
    }
    frames.clear();
  }

  // A US keymap, compiled here, in a memory file as compositors send it:
  // written once, before any client connects, and the same file sent to
  // every keyboard (each client maps it privately). A test may then limit
  // the process's file sizes without this thread's writing failing later.
  void MakeKeymap() {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // Null fields take xkbcommon's defaults; only the layout is fixed.
    const xkb_rule_names names{nullptr, nullptr, "us", nullptr, nullptr};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    char* text =
        keymap != nullptr ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
    if (text == nullptr) std::abort();
    // The terminating zero is written and counted too, so a text of 3 characters makes a size of
    // 4.
    const std::size_t size = std::strlen(text) + 1;
    keymap_fd = memfd_create("keymap", MFD_CLOEXEC);
    if (keymap_fd < 0 || write(keymap_fd, text, size) != static_cast<ssize_t>(size)) std::abort();
    keymap_size = static_cast<std::uint32_t>(size);
    std::free(text);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
  }

  // Gives back every held buffer that still exists.
  void Release() {
    for (std::uint32_t id : held) {
      if (wl_resource* buffer = wl_client_get_object(client, id)) wl_buffer_send_release(buffer);
    }
    held.clear();
  }

  std::uint32_t SendConfigure(int width, int height, const std::vector<std::uint32_t>& states) {
    wl_array array;
    wl_array_init(&array);
    for (std::uint32_t state : states) {
      *static_cast<std::uint32_t*>(wl_array_add(&array, sizeof state)) = state;
    }
    xdg_toplevel_send_configure(toplevel, width, height, &array);
    wl_array_release(&array);
    // The toplevel's size and states must go first: xdg_surface.configure closes the group, and
    // its serial is the one the client acknowledges.
    xdg_surface_send_configure(xdg_surface, ++serial);
    return serial;
  }

  const Decorations decorations;
  wl_display* display = wl_display_create();
  wl_global* seat_global = nullptr;
  wl_global* wm_base_global = nullptr;
  bool withdraw_wm_base = false;
  std::string runtime;
  std::string socket;
  std::thread thread;
  int wake[2] = {-1, -1};  // a task is queued
  int keymap_fd = -1;      // the keymap sent to every keyboard, written by MakeKeymap
  std::uint32_t keymap_size = 0;
  wl_event_source* woken = nullptr;
  mutable std::mutex mutex;
  std::condition_variable ran_cv;
  std::deque<std::function<void()>> tasks;  // guarded by mutex
  // The number of the last task queued; `ran` is that of the last one finished. The two are equal
  // when nothing waits.
  std::uint64_t queued = 0;                 // guarded by mutex
  std::uint64_t ran = 0;                    // guarded by mutex
  std::vector<std::string> requests;        // guarded by mutex

  // The server thread's own.
  bool running = true;
  wl_client* client = nullptr;
  wl_resource* wm_base = nullptr;
  wl_resource* xdg_surface = nullptr;
  wl_resource* toplevel = nullptr;
  wl_resource* surface = nullptr;  // the first surface made: the window's
  wl_resource* seat = nullptr;
  wl_resource* output = nullptr;
  wl_resource* pointer = nullptr;
  wl_resource* keyboard = nullptr;
  std::vector<wl_resource*> frames;
  bool configured_once = false;
  // One counter for configures, pings and input alike, raised before each use, so the first serial
  // sent is 1 and no two events share one.
  std::uint32_t serial = 0;
  std::uint32_t pending = 0;  // the buffer attached, by id
  wl_resource* pending_buffer = nullptr;
  std::vector<Committed> committed;  // each buffer committed to the window
  wl_listener client_created{};
  std::vector<std::unique_ptr<ClientWatch>> client_watches;
  std::vector<wl_resource*> live_buffers;  // every client's, in creation order
  int most_surface_buffers = 0;            // LiveSurfaceBuffers at its highest
  std::vector<std::uint32_t> held;         // buffers committed and not released
  bool hold = false;
  bool withhold_frames = false;
  bool withhold_configures = false;
  int refresh_mhz = 0;  // of the output, where offered
  int output_scale = 1;
};

RecordingCompositor::RecordingCompositor(Decorations decorations)
    : server_(std::make_unique<Server>(decorations)) {}
RecordingCompositor::~RecordingCompositor() = default;

// Points later connections of this process at this server. Without DISPLAY a client cannot fall
// back to X11. The environment is shared by the whole process, so the compositor announced last is
// the one found.
void RecordingCompositor::Announce() const {
  setenv("XDG_RUNTIME_DIR", server_->runtime.c_str(), 1);
  setenv("WAYLAND_DISPLAY", server_->socket.c_str(), 1);
  unsetenv("DISPLAY");
}

// A copy of what has been dispatched so far. It does not wait for the client, so a request still
// on its way is missing from it.
std::vector<std::string> RecordingCompositor::Requests() const {
  std::lock_guard lock(server_->mutex);
  return server_->requests;
}

bool RecordingCompositor::Asked(const std::string& prefix) const {
  for (const std::string& request : Requests()) {
    // Matches at position 0 only: "wl_surface.attach(null" finds "wl_surface.attach(null,0,0)",
    // whatever the remaining arguments are.
    if (request.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// The serial returned is the one to look for in the client's answer: 7 comes back as
// "xdg_surface.ack_configure(7)".
std::uint32_t RecordingCompositor::Configure(int width, int height,
                                             std::vector<std::uint32_t> states) {
  std::uint32_t serial = 0;
  server_->Run([&] { serial = server_->SendConfigure(width, height, states); });
  return serial;
}

// A client that answers leaves an "xdg_wm_base.pong" line with this serial.
std::uint32_t RecordingCompositor::Ping() {
  std::uint32_t serial = 0;
  server_->Run([&] {
    serial = ++server_->serial;
    xdg_wm_base_send_ping(server_->wm_base, serial);
  });
  return serial;
}

void RecordingCompositor::Close() {
  server_->Run([&] { xdg_toplevel_send_close(server_->toplevel); });
}

void RecordingCompositor::HoldBuffers(bool hold) {
  server_->Run([&] {
    server_->hold = hold;
    // Ending the hold gives back at once everything gathered meanwhile, without waiting for
    // another commit.
    if (!hold) server_->Release();
  });
}

void RecordingCompositor::AddOutput(int refresh_mhz, int scale) {
  server_->Run([&] {
    // Set before the global exists, since Created sends both values when a client binds it. The
    // rate is in millihertz: 60000 is 60 Hz. Version 2 is the first with the scale and done
    // events.
    server_->refresh_mhz = refresh_mhz;
    server_->output_scale = scale;
    wl_global_create(server_->display, &wl_output_interface, 2, server_.get(),
                     Server::Bind<&wl_output_interface>);
  });
}

std::uint32_t RecordingCompositor::PointerEnter(int x, int y) {
  std::uint32_t serial = 0;
  server_->Run([&] {
    serial = ++server_->serial;
    // The position is in the surface's logical coordinates, as wl_fixed values. The frame event
    // after it tells the client that the group is complete.
    wl_pointer_send_enter(server_->pointer, serial, server_->surface, wl_fixed_from_int(x),
                          wl_fixed_from_int(y));
    wl_pointer_send_frame(server_->pointer);
  });
  return serial;
}

std::vector<RecordingCompositor::Committed> RecordingCompositor::CommittedBuffers() const {
  std::vector<Committed> buffers;
  // `committed` has no lock of its own, so the copy is made on the server thread.
  server_->Run([&] { buffers = server_->committed; });
  return buffers;
}

int RecordingCompositor::MostSurfaceBuffers() const {
  int most = 0;
  server_->Run([&] { most = server_->most_surface_buffers; });
  return most;
}

std::vector<int> RecordingCompositor::CommittedPictures() const {
  std::vector<int> tints;
  // The red byte alone stands for a picture, 0 to 255, which keeps -1 free for buffers that were
  // not read.
  for (const Committed& c : CommittedBuffers()) tints.push_back(c.read ? c.pixel.r : -1);
  return tints;
}

void RecordingCompositor::OfferShmFormat(std::uint32_t format) {
  // Formats are listed to a client when it binds wl_shm, so this has to come before that.
  server_->Run([&] { wl_display_add_shm_format(server_->display, format); });
}

void RecordingCompositor::WithholdConfigures() {
  // Stops only the automatic first configure; Configure still sends one when called. Nothing here
  // turns it back on.
  server_->Run([&] { server_->withhold_configures = true; });
}

void RecordingCompositor::WithdrawWmBaseOnceBound() {
  // Acts in Created at the next bind of xdg_wm_base, so call it before the client binds.
  server_->Run([&] { server_->withdraw_wm_base = true; });
}

void RecordingCompositor::WithholdFrames(bool withhold) {
  server_->Run([&] {
    server_->withhold_frames = withhold;
    // Callbacks that piled up are answered right away, as no further commit may come to do it.
    if (!withhold) server_->AnswerFrames();
  });
}

void RecordingCompositor::KeyboardEnter() {
  server_->Run([&] {
    wl_array keys;
    // The empty array says that no key is down as the surface gains the focus.
    wl_array_init(&keys);
    wl_keyboard_send_enter(server_->keyboard, ++server_->serial, server_->surface, &keys);
    wl_array_release(&keys);
  });
}

void RecordingCompositor::Key(std::uint32_t key, bool down) {
  server_->Run([&] {
    // `key` is a Linux evdev code, which is 8 less than the XKB keycode: 30 here is 38 in the
    // keymap. The time sent is 0 for every key.
    wl_keyboard_send_key(server_->keyboard, ++server_->serial, 0, key,
                         down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
  });
}

void RecordingCompositor::KeyboardLeave() {
  server_->Run(
      [&] { wl_keyboard_send_leave(server_->keyboard, ++server_->serial, server_->surface); });
}

void RecordingCompositor::ScaleOutput(int scale, bool done) {
  server_->Run([&] {
    wl_output_send_scale(server_->output, scale);
    // Without `done` the client has been told the new scale but not yet to apply it, which lets a
    // test look at the state in between.
    if (done) wl_output_send_done(server_->output);
  });
}

void RecordingCompositor::SeatCapabilities(bool keyboard, bool pointer) {
  server_->Run([&] {
    // The mask replaces the previous one, so a device passed as false is withdrawn even if it was
    // never mentioned before.
    std::uint32_t caps = 0;
    if (keyboard) caps |= WL_SEAT_CAPABILITY_KEYBOARD;
    if (pointer) caps |= WL_SEAT_CAPABILITY_POINTER;
    wl_seat_send_capabilities(server_->seat, caps);
  });
}

void RecordingCompositor::RemoveSeat() {
  server_->Run([&] {
    // The registry announces the removal, but a wl_seat already bound lives on until the client
    // gives it up.
    wl_global_destroy(server_->seat_global);
    server_->seat_global = nullptr;
  });
}

void RecordingCompositor::AddSeat() {
  server_->Run([&] {
    // The new global gets a name of its own; once a client binds it, Created makes it the seat
    // that later calls use.
    server_->seat_global = wl_global_create(server_->display, &wl_seat_interface, 5, server_.get(),
                                            Server::Bind<&wl_seat_interface>);
  });
}

void RecordingCompositor::RefuseToplevel() {
  // A protocol error is fatal to the connection: the client can do nothing more with its display
  // afterwards.
  server_->Run([&] { wl_resource_post_error(server_->toplevel, 7, "refused"); });
}

void RecordingCompositor::Disconnect() {
  // Uses the client seen in the latest wl_surface request, so at least one must have arrived. Its
  // resources are destroyed with it, and BufferDestroyed takes its buffers off the live list.
  server_->Run([&] { wl_client_destroy(server_->client); });
}

}  // namespace app::wayland::testing
