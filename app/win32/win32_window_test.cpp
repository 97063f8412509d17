// The Win32 window in this process, under Wine on an X server of its own
// (tests/windows/under_wine.sh), driven as Windows drives a window: messages
// posted or sent to it, and keys and clicks put into the system's input.
// The window is found as any program finds it, by its class, and what it
// shows is read back from it, exact to the pixel; its scale is what its
// client area measures and how its pixels are drawn.
//
// Run with VIEWER_EXPECT_SCALE set to the scale the prefix's density gives
// (1 at 96 dpi, 2 at 192); with --fatal-child it is the child of the fatal
// error's test instead.
#include "app/win32/win32_window.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/desktop/surface_layout.h"
#include "app/desktop/testing/fixture_pictures.h"
#include "app/desktop/testing/recorded_calls.h"
#include "app/identity.h"
#include "app/win32/window_geometry.h"
#include "input/key_commands.h"

namespace app::win32 {
namespace {

using app::testing::Call;
using app::testing::ExpectedClientPixel;
using app::testing::FixtureHolders;
using app::testing::FixturePicture;
using app::testing::Move;
using app::testing::Recorder;
using Clock = std::chrono::steady_clock;

constexpr auto Patience = std::chrono::seconds(30);

const FixturePicture& Holder(int k) {
  static const std::vector<FixturePicture> pictures = [] {
    std::vector<FixturePicture> made;
    for (int i = 1; i <= 36; ++i) made.emplace_back(640, 480, static_cast<std::uint8_t>(i));
    return made;
  }();
  return pictures[static_cast<std::size_t>(k - 1)];
}

int ExpectedScale() {
  const char* scale = std::getenv("VIEWER_EXPECT_SCALE");
  return scale != nullptr ? std::atoi(scale) : 1;
}

// Whether the run's screen holds the whole window (VIEWER_EXPECT_FIT=0 on
// the small screen's run), so that the placement test knows which rule it
// is checking.
bool ExpectsToFit() {
  const char* fit = std::getenv("VIEWER_EXPECT_FIT");
  return fit == nullptr || std::atoi(fit) != 0;
}

// Every top-level window of this thread made of the viewer's class.
std::vector<HWND> ViewerWindowsOfThisThread() {
  std::vector<HWND> found;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM into) -> BOOL {
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        if (std::wstring(name) == WindowClassName) {
          reinterpret_cast<std::vector<HWND>*>(into)->push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// The scale the window's client area measures: s where it is exactly
// ClientWidth s x ClientHeight s device pixels, 0 where it is no such size.
int MeasuredScale(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  const int s = client.right / ClientWidth;
  const bool whole = s >= 1 && client.right == ClientWidth * s && client.bottom == ClientHeight * s;
  return whole ? s : 0;
}

class Win32WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    // Each test's window is destroyed with its object, so that none is left
    // from the test before.
    ASSERT_TRUE(ViewerWindowsOfThisThread().empty()) << "a window left from before";
    window_ = std::make_unique<Win32Window>(DesktopOptions{}, GetModuleHandleW(nullptr));
    window_->Create();
    window_->TakeHolders([] { return std::make_unique<FixtureHolders>(640, 480); });
    // The one window made, found by its class as another program finds it.
    const std::vector<HWND> made = ViewerWindowsOfThisThread();
    ASSERT_EQ(made.size(), 1u);
    ASSERT_EQ(FindWindowW(WindowClassName, nullptr), made.front());
    hwnd_ = made.front();
  }

  void Show(int k) {
    window_->ShowWindow();
    window_->AssignPicture(window_->HolderPicture(k));
    window_->PumpEvents(recorder_);
  }

  bool PumpUntil(const std::function<bool()>& done, const char* what) {
    const auto give_up = Clock::now() + Patience;
    while (Clock::now() < give_up) {
      window_->PumpEvents(recorder_);
      if (done()) return true;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    ADD_FAILURE() << "never: " << what;
    return false;
  }

  // How many client pixels the window shows other than holder `k`'s picture
  // in its sunken edge drawn at scale `s`, each client pixel an s x s block,
  // read back from the window.
  int WrongClientPixels(int k, int s) {
    const int width = ClientWidth * s;
    const int height = ClientHeight * s;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP copy = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, copy);
    HDC screen = GetDC(hwnd_);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    ReleaseDC(hwnd_, screen);
    GdiFlush();
    int wrong = 0;
    const auto* pixels = static_cast<const std::uint8_t*>(bits);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = pixels + (static_cast<std::size_t>(y) * width + x) * 4;
        const Rgb want = ExpectedClientPixel(Holder(k), x / s, y / s);
        wrong += (Rgb{p[2], p[1], p[0]} == want) ? 0 : 1;
      }
    }
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(copy);
    return wrong;
  }

  std::vector<int> Codes() const {
    std::vector<int> codes;
    for (const Call& c : recorder_.calls) {
      if (c.what == "key") codes.push_back(c.a);
    }
    return codes;
  }

  std::unique_ptr<Win32Window> window_;
  HWND hwnd_ = nullptr;
  Recorder recorder_;
};

// --- The window on the screen -----------------------------------------------

TEST_F(Win32WindowTest, TheFirstPresentShowsThePictureExactlyAtTheMonitorsScale) {
  Show(1);
  EXPECT_EQ(MeasuredScale(hwnd_), ExpectedScale());
  EXPECT_EQ(WrongClientPixels(1, ExpectedScale()), 0);
}

// Placed on the work area: centred in each direction where the window fits,
// and where it does not (a 640 x 480 screen), its top and left edges on the
// work area's, so that the caption and system menu stay on the screen.
TEST_F(Win32WindowTest, TheWindowIsPlacedOnThePrimaryMonitorsWorkAreaWithTheFocus) {
  Show(1);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
  RECT frame{};
  GetWindowRect(hwnd_, &frame);
  const RECT& work = monitor.rcWork;
  const bool fits_across = frame.right - frame.left <= work.right - work.left;
  const bool fits_down = frame.bottom - frame.top <= work.bottom - work.top;
  EXPECT_EQ(fits_across && fits_down, ExpectsToFit());
  if (fits_across) {
    EXPECT_NEAR(frame.left - work.left, work.right - frame.right, 1);
  } else {
    EXPECT_EQ(frame.left, work.left);
  }
  if (fits_down) {
    EXPECT_NEAR(frame.top - work.top, work.bottom - frame.bottom, 1);
  } else {
    EXPECT_EQ(frame.top, work.top);
  }
  EXPECT_EQ(GetForegroundWindow(), hwnd_);
  EXPECT_EQ(GetFocus(), hwnd_);
  // A fixed frame: no sizing border, no maximize box, a minimize box.
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE));
  EXPECT_EQ(style & (WS_THICKFRAME | WS_MAXIMIZEBOX), 0u);
  EXPECT_NE(style & WS_MINIMIZEBOX, 0u);
  wchar_t caption[128] = {};
  GetWindowTextW(hwnd_, caption, 128);
  EXPECT_EQ(std::wstring(caption),
            std::wstring(WindowCaption, WindowCaption + std::strlen(WindowCaption)));
}

// What the window shows is drawn again at WM_PAINT: scribbled over and
// invalidated, it shows the picture again.
TEST_F(Win32WindowTest, APaintDrawsThePictureAgain) {
  Show(2);
  const int s = ExpectedScale();
  HDC screen = GetDC(hwnd_);
  RECT all{};
  GetClientRect(hwnd_, &all);
  FillRect(screen, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(hwnd_, screen);
  ASSERT_GT(WrongClientPixels(2, s), 0);
  InvalidateRect(hwnd_, nullptr, FALSE);
  EXPECT_TRUE(PumpUntil([&] { return WrongClientPixels(2, s) == 0; }, "the picture painted again"));
}

// Minimised, the window shows nothing; restored, the first pump shows the
// newest picture, whether the pump while minimised already drew it into
// the window's pixels or it was assigned just before the restore. Older
// pictures assigned while minimised are drawn over by it.
TEST_F(Win32WindowTest, ARestoredWindowShowsTheNewestPictureInOnePump) {
  const struct {
    const char* name;
    bool pumped_while_minimised;  // the newest picture's own pump
  } cases[] = {
      {"drawn while minimised", true},
      {"assigned before the restore", false},
  };
  const int s = ExpectedScale();
  Show(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::ShowWindow(hwnd_, SW_MINIMIZE);
    window_->PumpEvents(recorder_);
    ASSERT_TRUE(IsIconic(hwnd_));
    for (const int k : {5, 6}) {
      window_->AssignPicture(window_->HolderPicture(k));
      window_->PumpEvents(recorder_);
    }
    window_->AssignPicture(window_->HolderPicture(7));
    if (c.pumped_while_minimised) window_->PumpEvents(recorder_);
    ::ShowWindow(hwnd_, SW_RESTORE);
    ASSERT_FALSE(IsIconic(hwnd_));
    window_->PumpEvents(recorder_);
    EXPECT_EQ(WrongClientPixels(7, s), 0);
    // Back to the first picture for the next case, shown and seen.
    window_->AssignPicture(window_->HolderPicture(1));
    ASSERT_TRUE(PumpUntil([&] { return WrongClientPixels(1, s) == 0; }, "the first picture again"));
  }
}

// Windows tells the window its monitor's density changed, with the place
// it suggests: the window takes the new scale, its client area the client
// size at it, and shows the picture crisply at it.
TEST_F(Win32WindowTest, ADpiChangeRedrawsAtTheNewScale) {
  Show(3);
  ASSERT_EQ(MeasuredScale(hwnd_), ExpectedScale());
  const int other = ExpectedScale() == 1 ? 192 : 96;
  RECT suggested{40, 30, 40 + 800, 30 + 600};
  SendMessageW(hwnd_, WM_DPICHANGED, MAKEWPARAM(other, other),
               reinterpret_cast<LPARAM>(&suggested));
  const int s = other / 96;
  EXPECT_EQ(MeasuredScale(hwnd_), s);
  RECT frame{};
  GetWindowRect(hwnd_, &frame);
  EXPECT_EQ(frame.left, suggested.left);
  EXPECT_EQ(frame.top, suggested.top);
  window_->AssignPicture(window_->HolderPicture(4));
  EXPECT_TRUE(
      PumpUntil([&] { return WrongClientPixels(4, s) == 0; }, "the picture at the new scale"));
}

// --- Keys -------------------------------------------------------------------

void SendKey(WORD key, bool down) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  SendInput(1, &input, sizeof input);
}

// Each key (with its modifier held) types what the keyboard's layout says
// through the one typing rule: control characters nothing, Esc from the
// Escape key alone. An 'x' typed after each tells when its messages are
// all handled.
TEST_F(Win32WindowTest, KeysTypeTheirCharactersAndEscapeIsTheKey) {
  Show(1);
  const struct {
    const char* name;
    WORD modifier;  // 0: none
    WORD key;
    std::vector<int> codes;
  } cases[] = {
      {"period", 0, VK_OEM_PERIOD, {'.'}},
      {"comma", 0, VK_OEM_COMMA, {','}},
      {"space", 0, VK_SPACE, {' '}},
      {"minus", 0, VK_OEM_MINUS, {'-'}},
      {"plus, shifted", VK_SHIFT, VK_OEM_PLUS, {'+'}},
      {"keypad plus", 0, VK_ADD, {'+'}},
      {"keypad star", 0, VK_MULTIPLY, {'*'}},
      {"keypad slash", 0, VK_DIVIDE, {'/'}},
      {"Escape", 0, VK_ESCAPE, {input::EscapeCode}},
      {"Ctrl+[ is no Escape", VK_CONTROL, VK_OEM_4, {}},
      {"Return types nothing", 0, VK_RETURN, {}},
      {"Tab types nothing", 0, VK_TAB, {}},
      {"BackSpace types nothing", 0, VK_BACK, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recorder_.calls.clear();
    if (c.modifier != 0) SendKey(c.modifier, true);
    SendKey(c.key, true);
    SendKey(c.key, false);
    if (c.modifier != 0) SendKey(c.modifier, false);
    SendKey('X', true);
    SendKey('X', false);
    ASSERT_TRUE(PumpUntil(
        [&] {
          const std::vector<int> codes = Codes();
          return !codes.empty() && codes.back() == 'x';
        },
        "the marker"));
    std::vector<int> codes = Codes();
    codes.pop_back();
    EXPECT_EQ(codes, c.codes);
  }
}

// A character beyond the basic plane comes as two WM_CHAR messages, one
// character typed; a half without the other types nothing.
TEST_F(Win32WindowTest, ASurrogatePairTypesOneCharacter) {
  Show(1);
  for (const wchar_t unit : {L'\xDE00', L'\xD83D', L'\xDE00', L'a'}) {
    PostMessageW(hwnd_, WM_CHAR, unit, 0);
  }
  ASSERT_TRUE(PumpUntil([&] { return !Codes().empty() && Codes().back() == 'a'; }, "the a"));
  EXPECT_EQ(Codes(), (std::vector<int>{0xD83D, 0xDE00, 'a'}));
}

// --- Pointer ----------------------------------------------------------------

// Moves report the surface's user scale for the client pixel the device
// pixel belongs to, with the buttons and modifiers held.
TEST_F(Win32WindowTest, PointerMovesReachTheSurfaceInItsUserScale) {
  Show(1);
  const int s = ExpectedScale();
  ASSERT_EQ(MeasuredScale(hwnd_), s);
  const struct {
    int x, y;  // client pixel
    WPARAM state;
    Call want;
  } cases[] = {
      {2, 2, 0, Move(0, 0, 2, 2)},
      {100, 50, MK_LBUTTON, Move(LeftButton, 0, 100, 50)},
      {641, 483, MK_SHIFT | MK_RBUTTON, Move(RightButton, ShiftKey, 641, 483)},
      {320, 240, MK_CONTROL | MK_MBUTTON, Move(MiddleButton, CtrlKey, 320, 240)},
  };
  for (const auto& c : cases) {
    // The first device pixel of the client pixel's block, which maps as
    // the client pixel does at scale 1.
    PostMessageW(hwnd_, WM_MOUSEMOVE, c.state, MAKELPARAM(c.x * s, c.y * s));
  }
  // A character after them tells when they are all handled; the moves
  // Windows makes of the pointer's own place may come before them.
  PostMessageW(hwnd_, WM_CHAR, 'x', 0);
  ASSERT_TRUE(PumpUntil([&] { return !Codes().empty(); }, "the marker"));
  std::vector<Call> moves(recorder_.calls.begin(), recorder_.calls.end() - 1);
  ASSERT_GE(moves.size(), std::size(cases));
  moves.erase(moves.begin(), moves.end() - static_cast<std::ptrdiff_t>(std::size(cases)));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(moves[i], cases[i].want) << i;
  }
}

void ClickAt(POINT screen_point) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  INPUT inputs[3]{};
  inputs[0].type = INPUT_MOUSE;
  inputs[0].mi.dx = static_cast<LONG>((screen_point.x * 65536 + width / 2) / width);
  inputs[0].mi.dy = static_cast<LONG>((screen_point.y * 65536 + height / 2) / height);
  inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  inputs[1].type = INPUT_MOUSE;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[2].type = INPUT_MOUSE;
  inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(3, inputs, sizeof inputs[0]);
}

// The double click is the user's: with their double-click box made wide,
// two clicks far apart (farther than the viewer's own rule would pair) are
// a click and a double click, because Windows says so.
TEST_F(Win32WindowTest, ADoubleClickFollowsTheUsersSettings) {
  Show(1);
  const UINT old_width = static_cast<UINT>(GetSystemMetrics(SM_CXDOUBLECLK));
  const UINT old_height = static_cast<UINT>(GetSystemMetrics(SM_CYDOUBLECLK));
  SystemParametersInfoW(SPI_SETDOUBLECLKWIDTH, 400, nullptr, 0);
  SystemParametersInfoW(SPI_SETDOUBLECLKHEIGHT, 400, nullptr, 0);
  POINT first{100, 100};
  POINT second{200, 150};
  ClientToScreen(hwnd_, &first);
  ClientToScreen(hwnd_, &second);
  ClickAt(first);
  ClickAt(second);
  const bool doubled = PumpUntil(
      [&] {
        return std::find(recorder_.calls.begin(), recorder_.calls.end(),
                         app::testing::DoubleClick) != recorder_.calls.end();
      },
      "the double click");
  SystemParametersInfoW(SPI_SETDOUBLECLKWIDTH, old_width, nullptr, 0);
  SystemParametersInfoW(SPI_SETDOUBLECLKHEIGHT, old_height, nullptr, 0);
  ASSERT_TRUE(doubled);
  std::vector<Call> clicks;
  for (const Call& c : recorder_.calls) {
    if (c.what != "move") clicks.push_back(c);
  }
  EXPECT_EQ(clicks, (std::vector<Call>{app::testing::Click, app::testing::DoubleClick}));
}

// --- Endings ----------------------------------------------------------------

TEST_F(Win32WindowTest, TheCloseEndsWithStatusZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Show(1);
        PostMessageW(hwnd_, WM_CLOSE, 0, 0);
        PumpUntil([] { return false; }, "the process ended");
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

// A program started with no standard error (as from Explorer) shows its
// fatal line in a message box, then ends with status 1.
TEST(Win32FatalTest, WithNoStandardErrorTheLineIsShownInAMessageBox) {
  wchar_t program[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(program) + L"\" --fatal-child";
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;  // every one null
  PROCESS_INFORMATION child{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS,
                             nullptr, nullptr, &start, &child));
  const std::wstring title(ProgramName, ProgramName + std::strlen(ProgramName));
  HWND box = nullptr;
  const auto give_up = Clock::now() + Patience;
  while (box == nullptr && Clock::now() < give_up &&
         WaitForSingleObject(child.hProcess, 20) == WAIT_TIMEOUT) {
    box = FindWindowW(L"#32770", title.c_str());
  }
  ASSERT_NE(box, nullptr) << "no message box";
  wchar_t text[256] = {};
  GetDlgItemTextW(box, 0xFFFF, text, 256);
  EXPECT_EQ(std::wstring(text), title + L": fatal: the test's own failure");
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  ASSERT_EQ(WaitForSingleObject(child.hProcess, 30'000), WAIT_OBJECT_0);
  DWORD status = 0;
  GetExitCodeProcess(child.hProcess, &status);
  EXPECT_EQ(status, 1u);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
}

// --- The scale rule ---------------------------------------------------------

TEST(Win32ScaleTest, TheMonitorsDensityGivesAWholeScaleThatFits) {
  const RECT large{0, 0, 3840, 2160};
  const RECT small{0, 0, 1280, 1024};
  const struct {
    int dpi;
    RECT work;
    int scale;
  } cases[] = {
      {96, large, 1},  {120, large, 1}, {144, large, 1}, {192, large, 2},
      {288, large, 3}, {192, small, 1}, {0, large, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScaleFor(c.dpi, c.work), c.scale) << c.dpi << " dpi";
  }
}

}  // namespace
}  // namespace app::win32

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--fatal-child") {
    app::win32::Win32Window window(app::DesktopOptions{}, GetModuleHandleW(nullptr));
    window.Fatal("the test's own failure");
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
