# Start-up, memory and tick benchmarks of the SDL platform layer; see
# platform_startup.py, platform_run.py and platform_tick.sh for the commands.
if(TARGET sdl_platform)
  add_executable(platform_tick_bench platform_tick_bench.cpp)
  target_link_libraries(platform_tick_bench PRIVATE sdl_platform benchmark::benchmark)

  add_executable(platform_startup_probe platform_startup_probe.cpp)
  target_link_libraries(platform_startup_probe PRIVATE sdl_platform)
endif()
