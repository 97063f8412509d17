# Start-up, memory and tick benchmarks of the product's desktop; see
# startup.py, desktops.py, platform_run.py and platform_tick.sh for the commands.
if(TARGET product_desktop AND TARGET headless_desktop)
  add_executable(platform_tick_bench platform_tick_bench.cpp)
  target_link_libraries(platform_tick_bench PRIVATE product_desktop headless_desktop frames
                                                    benchmark::benchmark)
endif()
if(TARGET product_desktop)

  # The platform's start-up run in process, step by step, on any desktop
  # (desktops.py compares X11 and Wayland with it).
  add_executable(platform_startup_probe platform_startup_probe.cpp)
  target_link_libraries(platform_startup_probe PRIVATE product_desktop)
endif()

# Start-up from launch to frame 0 on the screen (startup.py): the watcher that
# launches a program and reads its window, the bare Xlib floor program, and
# the preloaded probe that marks the viewer's start-up timeline.
find_package(PkgConfig REQUIRED)
pkg_check_modules(STARTUP_X11 IMPORTED_TARGET x11 xext xcb)
if(TARGET frames AND STARTUP_X11_FOUND)
  add_executable(startup_watch startup_watch.cpp)
  target_link_libraries(startup_watch PRIVATE frames PkgConfig::STARTUP_X11)

  add_executable(startup_floor startup_floor.cpp)
  target_link_libraries(startup_floor PRIVATE frames PkgConfig::STARTUP_X11)

  add_library(startup_probe MODULE startup_probe.cpp)
  target_link_libraries(startup_probe PRIVATE ${CMAKE_DL_LIBS})
  set_target_properties(startup_probe PROPERTIES PREFIX "")
endif()
