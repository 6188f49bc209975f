#pragma once
// A panel whose whole face is a colour gradient with a bevelled border; child
// controls sit on it as on any panel.
#include <string>

#include "platform/Controls.h"
#include "thezelmor/core/Gradient.h"

namespace thezelmor {

class TcgGradientPanel : public platform::TPaintBox {
 public:
  TcgGradientPanel(platform::TWinControl& Owner, const std::string& Name);

  TColorRef StartColour() const { return FFace.StartColour(); }
  TColorRef EndColour() const { return FFace.EndColour(); }
  int32_t BorderThickness() const { return FFace.BorderThickness(); }
  int32_t Rotation() const { return FFace.Rotation(); }
  int32_t Period() const { return FFace.Period(); }
  int32_t PatternCentreX() const { return FFace.PatternCentreX(); }
  int32_t PatternCentreY() const { return FFace.PatternCentreY(); }
  TcgShadeMode ShadeMode() const { return FFace.ShadeMode(); }
  TcgPerformanceMode PerformanceMode() const { return FFace.PerformanceMode(); }

  // Each write repaints the whole face, even with the value it already has.
  void SetStartColour(TColorRef Value);
  void SetEndColour(TColorRef Value);
  void SetBorderThickness(int32_t Value);
  void SetRotation(int32_t Value);
  void SetPeriod(int32_t Value);
  void SetPatternCentreX(int32_t Value);
  void SetPatternCentreY(int32_t Value);
  void SetShadeMode(TcgShadeMode Value);
  void SetPerformanceMode(TcgPerformanceMode Value);

  const TGradientFace& Face() const { return FFace; }

 protected:
  void Paint(platform::TDeviceContext& DC) override;

 private:
  TGradientFace FFace;
};

}  // namespace thezelmor
