/*
 * Wraps a Wayland surface in a libdecor frame and passes the frame's callbacks on as toplevel
 * events. The factory builds the object and has it create the context and then the frame; only a
 * fully decorated toplevel reaches the caller, who then maps it. From then on libdecor calls back
 * with the object as its data for configure, close and commit. Errors arrive with a context alone,
 * so a list shared by all toplevels leads from the context to its owner.
 */
#include "app/wayland/libdecor_toplevel.h"

#include <libdecor.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/desktop/ending.h"

namespace app::wayland {
namespace {

// Owns its libdecor context and frame. The events and the ending are held by reference and must
// outlive it, and its address is handed to libdecor and to the shared list, so it is neither
// copied nor assigned.
class LibdecorToplevel final : public Toplevel {
 public:
  LibdecorToplevel(const ToplevelLook& look, ToplevelEvents& events, Desktop& ending)
      : look_(look), events_(events), ending_(ending) {}
  LibdecorToplevel(const LibdecorToplevel&) = delete;
  LibdecorToplevel& operator=(const LibdecorToplevel&) = delete;
  // The frame goes before the context it was made from. The entry in the list goes last, so an
  // error reported during the teardown still finds this toplevel. Both pointers may be null when
  // Decorate stopped halfway.
  ~LibdecorToplevel() override {
    if (frame_ != nullptr) libdecor_frame_unref(frame_);
    if (context_ != nullptr) libdecor_unref(context_);
    std::erase_if(Endings(), [this](const ContextEnding& e) { return e.toplevel == this; });
  }

  // Returns false at the first step that fails and cleans up nothing itself: the destructor
  // releases whatever was made and removes the list entry.
  bool Decorate(wl_display* display, wl_surface* surface) {
    // Known before the context is, for an error reported while it is made.
    Endings().push_back({nullptr, this});
    context_ = libdecor_new(display, &ContextInterface);
    if (context_ == nullptr) return false;
    // The entry is found again by its toplevel and given the real context; from here on Error
    // matches it exactly instead of through the null fallback.
    for (ContextEnding& e : Endings()) {
      if (e.toplevel == this) e.context = context_;
    }
    frame_ = libdecor_decorate(context_, surface, &FrameInterface, this);
    if (frame_ == nullptr) return false;
    libdecor_frame_set_title(frame_, look_.title.c_str());
    libdecor_frame_set_app_id(frame_, look_.app_id.c_str());
    // Equal minimum and maximum sizes tell the compositor that the content has one size.
    libdecor_frame_set_min_content_size(frame_, look_.width, look_.height);
    libdecor_frame_set_max_content_size(frame_, look_.width, look_.height);
    // Neither resized nor made full screen: the surface has one size.
    libdecor_frame_unset_capabilities(
        frame_,
        static_cast<libdecor_capabilities>(LIBDECOR_ACTION_RESIZE | LIBDECOR_ACTION_FULLSCREEN));
    return true;
  }

  // Needs the frame, so it may be called only after Decorate has returned true, which the factory
  // sees to.
  void Map() override { libdecor_frame_map(frame_); }
  bool DrawnByLibdecor() const override { return true; }

 private:
  // libdecor's error callback carries no data of ours, only its context:
  // the toplevel each context serves is looked up among those alive (one
  // a window; the library offers no other way back to it).
  struct ContextEnding {
    libdecor* context;
    LibdecorToplevel* toplevel;
  };
  // Built at its first use and shared by every toplevel in the process.
  static std::vector<ContextEnding>& Endings() {
    static std::vector<ContextEnding> endings;
    return endings;
  }
  static void Error(libdecor* context, libdecor_error /*error*/, const char* message) {
    const std::vector<ContextEnding>& endings = Endings();
    auto at = std::find_if(endings.begin(), endings.end(),
                           [context](const ContextEnding& e) { return e.context == context; });
    // No entry has this context, so it may be one still being made, whose entry holds null. With
    // window A decorated and B inside libdecor_new, an error from B's context misses A's entry and
    // lands on B's. The exact match must come first, or an error of A's could be put down to B.
    if (at == endings.end()) {
      at = std::find_if(endings.begin(), endings.end(),
                        [](const ContextEnding& e) { return e.context == nullptr; });
    }
    const std::string what = std::string("the window's decorations: ") + message;
    if (at != endings.end()) at->toplevel->ending_.Fatal(what);
    // A context no toplevel owns any more cannot report where a window does.
    PrintFatal(what);
    EndWith(1);
  }
  static void Configure(libdecor_frame* frame, libdecor_configuration* configuration, void* data) {
    auto* self = static_cast<LibdecorToplevel*>(data);
    int width = 0;
    int height = 0;
    // The call fails when the configure names no size; both values are then set to 0, which is how
    // `named` says that the choice is left to the window.
    if (!libdecor_configuration_get_content_size(configuration, frame, &width, &height)) {
      width = 0;
      height = 0;
    }
    libdecor_window_state window_state = LIBDECOR_WINDOW_STATE_NONE;
    // When the state can't be read the window counts as not maximized.
    const bool maximized = libdecor_configuration_get_window_state(configuration, &window_state) &&
                           (window_state & LIBDECOR_WINDOW_STATE_MAXIMIZED) != 0;
    const WindowSize named{width, height};
    const WindowSize window =
        WindowSizeFor({self->look_.width, self->look_.height}, named, maximized);
    // libdecor lays its frame around the content size committed here.
    libdecor_state* state = libdecor_state_new(window.width, window.height);
    // Committing with the configuration also acknowledges the configure, so it has to happen for
    // each one. The state is ours to free afterwards; the configuration stays libdecor's.
    libdecor_frame_commit(frame, state, configuration);
    libdecor_state_free(state);
    // Told last, once the frame has the new size: `named` is what was asked for, `window` what was
    // committed.
    self->events_.Configured(named, window);
  }
  static void Close(libdecor_frame* /*frame*/, void* data) {
    static_cast<LibdecorToplevel*>(data)->events_.CloseRequested();
  }
  static void Commit(libdecor_frame* /*frame*/, void* data) {
    static_cast<LibdecorToplevel*>(data)->events_.CommitDue();
  }
  static void DismissPopup(libdecor_frame*, const char*, void*) {}

  // libdecor reads these, never writes them; their reserved slots stay null.
  static libdecor_interface ContextInterface;
  static libdecor_frame_interface FrameInterface;
  static libdecor_interface MakeContextInterface() {
    libdecor_interface made{};
    made.error = Error;
    return made;
  }
  static libdecor_frame_interface MakeFrameInterface() {
    libdecor_frame_interface made{};
    made.configure = Configure;
    made.close = Close;
    made.commit = Commit;
    made.dismiss_popup = DismissPopup;
    return made;
  }

  // A copy, so the caller's look needn't live on after construction.
  ToplevelLook look_;
  ToplevelEvents& events_;
  Desktop& ending_;
  libdecor* context_ = nullptr;
  libdecor_frame* frame_ = nullptr;
};

// Both tables are filled during static initialization, so a toplevel shouldn't be made from
// another file's static initializer.
libdecor_interface LibdecorToplevel::ContextInterface = MakeContextInterface();
libdecor_frame_interface LibdecorToplevel::FrameInterface = MakeFrameInterface();

}  // namespace

// When Decorate fails, the unique_ptr destroys the half-made toplevel on the way out.
std::unique_ptr<Toplevel> MakeLibdecorToplevel(wl_display* display, wl_surface* surface,
                                               const ToplevelLook& look, ToplevelEvents& events,
                                               Desktop& ending) {
  auto toplevel = std::make_unique<LibdecorToplevel>(look, events, ending);
  if (!toplevel->Decorate(display, surface)) return nullptr;
  return toplevel;
}

}  // namespace app::wayland
