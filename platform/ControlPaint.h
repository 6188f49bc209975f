#pragma once
// The parts of controls that look the same on every backend: bevels and a
// track bar's channel with its selection and tick marks, drawn through a
// device context. A backend supplies the colours of its scheme and, for a
// track bar, where its handle puts each value.
#include <functional>

#include "platform/Controls.h"
#include "platform/DeviceContext.h"

namespace platform {

// Fills Rect (right and bottom excluded) with Colour.
void FillRect(TDeviceContext& DC, const TRect& Rect, TColorRef Colour);

// A one-pixel edge along the border of Rect: TopLeft on the top row and the
// left column, BottomRight on the bottom row and the right column, which
// also own the top-right and bottom-left corners. Lowered: shadow then
// highlight; raised: the other way round.
void DrawShadeEdge(TDeviceContext& DC, const TRect& Rect, TColorRef TopLeft, TColorRef BottomRight);

// An engraved box (Dark outside, Light inside): a box in Dark one pixel
// smaller than Rect, with a Light box offset by one pixel under it. An
// embossed box swaps the two colours.
void DrawEngravedBox(TDeviceContext& DC, const TRect& Rect, TColorRef Dark, TColorRef Light);

// A one-pixel bevel along the border of Rect in the system's bevel colours
// (clBtnHighlight, clBtnShadow); bvNone draws nothing.
void DrawBevel(TDeviceContext& DC, const TRect& Rect, TBevelCut Cut);

// A panel's bevels: the outer one along the border of Rect, the inner one
// inside it.
void DrawPanelBevels(TDeviceContext& DC, const TRect& Rect, TBevelCut Outer, TBevelCut Inner);

// A frame's box in the system's bevel colours: engraved when lowered,
// embossed when raised.
void DrawBevelFrame(TDeviceContext& DC, const TRect& Rect, TBevelCut Style);

struct TTrackBarLook {
  bool Horizontal = true;
  int Min = 0, Max = 0;
  // 0: no tick marks.
  int Frequency = 0;
  int SelStart = 0, SelEnd = 0;
  // The pixel along the track bar that a value's handle is centred on.
  std::function<int(int Value)> PixelOf;
  // The handle's centre across the track bar, and the first pixel beside
  // it where tick marks start.
  int Middle = 0;
  int TickStart = 0;
  // The channel's edges, its face, the selected band and the tick marks.
  TColorRef Shadow = 0, Highlight = 0, Face = 0, Band = 0, Tick = 0;
};

// The channel: a sunken box seven pixels wide around the handle's path,
// reaching three pixels past the ends. The band fills the channel inside
// its edge from SelStart to SelEnd (both clamped to the range) when SelEnd
// > SelStart. A tick mark every Frequency values from Min, three pixels
// long (four at the ends), and one at Max.
void DrawTrackBarChannel(TDeviceContext& DC, const TTrackBarLook& Look);

}  // namespace platform
