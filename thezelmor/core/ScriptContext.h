#pragma once
// What the script of TheZelmor and its scenes share. The script owns one
// context; the render windows and the scenes are given it by reference, and
// a test builds the one it needs.
#include <functional>
#include <memory>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/DeviceContext.h"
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
  // Keeps the settings and derives the text colours from their tint.
  explicit TScriptContext(const TSettingsValues& Settings);
  TScriptContext(const TScriptContext&) = delete;
  TScriptContext& operator=(const TScriptContext&) = delete;

  // Presents pending screen output, then dispatches every pending message
  // through MessagePump, or the application's pump when there is none.
  void ProcessMessages();

  TSettingsValues Settings;
  TWindowList* Windows = nullptr;
  // Window 0 and a device context of it that stays in use for the whole run;
  // the warning and the intro scenes draw through it.
  TTaskFrm* PrimaryWnd = nullptr;
  std::unique_ptr<TDeviceContext> PrimaryDC;
  int ScreenWidth = 0;
  int ScreenHeight = 0;
  // The screen has 256 colours or fewer.
  bool LowColour = false;
  int FontSize = SCENE_FONT_SIZE;
  int ColumnWidth = SCENE_COLUMN_WIDTH;
  int RowHeight = SCENE_ROW_HEIGHT;
  TColorRef TextColour = 0;
  TColorRef DimTextColour = 0;
  TColorRef BrightTextColour = 0;
  // The five-band glyph atlas coloured from the tint and highlight; every
  // window's rain draws from it.
  platform::TBitmap32 GlyphAtlas;
  // The input handlers only set these. Stopped ends the script at its next
  // poll and is never cleared; WakeRequested is activity that does not end
  // the saver, which power save consumes.
  bool Stopped = false;
  bool WakeRequested = false;
  TSceneSlots Slots;
  // Replaces the application's message pump (tests).
  std::function<void()> MessagePump;
};

// Presents pending screen output, then dispatches every pending message of
// the application.
void ProcessMessages();

}  // namespace thezelmor
