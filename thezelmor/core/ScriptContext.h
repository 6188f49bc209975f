#pragma once
// What the script of TheZelmor and its scenes share. The script owns one
// context; the scenes are given it by reference, and a test builds the one it
// needs. Time and randomness come only from the clock and the generator it
// holds.
#include <functional>
#include <memory>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Clock.h"
#include "platform/DeviceContext.h"
#include "platform/Random.h"
#include "thezelmor/core/Helpers.h"
#include "thezelmor/core/Settings.h"

namespace thezelmor {

class TTaskFrm;

// All render windows, window 0 first.
using TWindowList = std::vector<TTaskFrm*>;

constexpr int SCENE_FONT_SIZE = 14;
constexpr int SCENE_COLUMN_WIDTH = 16;
constexpr int SCENE_ROW_HEIGHT = 20;

struct TScriptContext {
  // Window 0 of Windows is the primary window and PrimaryDC a context of it
  // (a test may give one of a bitmap and no windows); the screen is window
  // 0's client area, or without windows, the context's surface. The context
  // gets the scene font, and its colour depth tells whether the screen has
  // 256 colours or fewer. The text colours come from the settings' tint and
  // the glyph atlas from GlyphSheet (none: the sheet embedded in the
  // program; without that, a black one) coloured by the tint and highlight.
  // MessagePump, when given, replaces the application's pump (tests).
  TScriptContext(const TSettingsValues& Settings, platform::TClock& Clock,
                 platform::TRandom& Generator, TWindowList Windows = {},
                 std::unique_ptr<TDeviceContext> PrimaryDC = nullptr,
                 const platform::TBitmap32* GlyphSheet = nullptr,
                 std::function<void()> MessagePump = {});
  TScriptContext(const TScriptContext&) = delete;
  TScriptContext& operator=(const TScriptContext&) = delete;

  // The current tick count of the clock.
  uint32_t TickNow() const { return Clock.TickCount(); }
  // Presents pending screen output, then sleeps on the clock.
  void Sleep(uint32_t Ms) const { platform::Sleep(Clock, Ms); }
  // Presents pending screen output, then waits up to Ms for messages,
  // dispatching those that come; on a simulated clock, a sleep.
  void WaitForMessages(uint32_t Ms) const { platform::WaitForMessages(Clock, Ms); }
  // Presents pending screen output, then dispatches every pending message
  // through MessagePump, or the application's pump when there is none.
  void ProcessMessages();

  const TSettingsValues Settings;
  platform::TClock& Clock;
  platform::TRandom& Generator;
  const TWindowList Windows;
  // Window 0 and a device context of it that stays in use for the whole run;
  // the warning and the intro scenes draw through it.
  TTaskFrm* const PrimaryWnd;
  const std::unique_ptr<TDeviceContext> PrimaryDC;
  const int ScreenWidth;
  const int ScreenHeight;
  // The screen has 256 colours or fewer.
  bool LowColour;
  const int FontSize = SCENE_FONT_SIZE;
  const int ColumnWidth = SCENE_COLUMN_WIDTH;
  const int RowHeight = SCENE_ROW_HEIGHT;
  const TColorRef TextColour;
  const TColorRef DimTextColour;
  const TColorRef BrightTextColour;
  // The five-band glyph atlas coloured from the tint and highlight; every
  // window's rain draws from it.
  const platform::TBitmap32 GlyphAtlas;
  // Set through the render windows' callbacks. Stopped ends the script at
  // its next poll and is never cleared; WakeRequested is activity that does
  // not end the saver, which power save consumes.
  bool Stopped = false;
  bool WakeRequested = false;
  TSceneSlots Slots;

 private:
  const std::function<void()> FMessagePump;
};

// Presents pending screen output, then dispatches every pending message of
// the application.
void ProcessMessages();

}  // namespace thezelmor
