// A window for module-mode tests, standing in for a screen-saver daemon's:
// made at the given size and place with a grey background, its id printed on
// standard output, and kept until the process is ended (which destroys it).
// Usage: module_window WIDTH HEIGHT [LEFT TOP]
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

int main(int Argc, char** Argv) {
  if (Argc < 3) {
    std::fprintf(stderr, "usage: %s WIDTH HEIGHT [LEFT TOP]\n", Argv[0]);
    return 2;
  }
  xcb_connection_t* Connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(Connection)) return 1;
  const xcb_screen_t* Screen = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data;
  const xcb_window_t Window = xcb_generate_id(Connection);
  // Grey, so the test can tell the program's drawing from the bare window;
  // override-redirect, so no window manager moves it.
  const uint32_t Values[] = {0x404040, 1};
  const int Left = Argc > 4 ? std::atoi(Argv[3]) : 0, Top = Argc > 4 ? std::atoi(Argv[4]) : 0;
  xcb_create_window(Connection, XCB_COPY_FROM_PARENT, Window, Screen->root, int16_t(Left),
                    int16_t(Top), uint16_t(std::atoi(Argv[1])), uint16_t(std::atoi(Argv[2])), 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, Screen->root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, Values);
  xcb_map_window(Connection, Window);
  xcb_flush(Connection);
  std::printf("%u\n", Window);
  std::fflush(stdout);
  while (xcb_generic_event_t* Event = xcb_wait_for_event(Connection)) std::free(Event);
  return 0;
}
