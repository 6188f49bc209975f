#include "thezelmor/core/Gradient.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace thezelmor {

namespace {

// The value of pi the pattern was designed with; angles of 90 or 180 degrees
// therefore keep a tiny cosine or sine instead of an exact zero.
constexpr double PI = 3.141592654;

double Frac(double X) {
  return X - std::trunc(X);
}

int32_t Saturate(int64_t Value) {
  return int32_t(std::clamp<int64_t>(Value, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()));
}

struct TChannels {
  int Blue, Green, Red;
};

TChannels Channels(TColorRef Colour) {
  return {platform::GetBValue(Colour), platform::GetGValue(Colour), platform::GetRValue(Colour)};
}

uint8_t Blend(int Start, int End, double T) {
  return uint8_t(std::trunc(Start + T * (End - Start)));
}

}  // namespace

void TGradientCache::SetSize(int W, int H) {
  Width = std::max(W, 0);
  Height = std::max(H, 0);
  Stride = (Width * 3 + 3) & ~3;
  Bytes.assign(size_t(Stride) * size_t(Height), 0);
}

double BlendFactor(TcgShadeMode Mode, double Phase) {
  switch (Mode) {
    case cgSM_SATURATE:
      return std::clamp(Phase, 0.0, 1.0);
    case cgSM_SINE:
      return (std::sin(Phase * 2 * PI) + 1) / 2;
    case cgSM_WRAP:
      break;
  }
  const double T = Phase - std::floor(Phase);
  // A phase a hair below a whole number can round up to 1 here.
  return T < 1.0 ? T : std::nextafter(1.0, 0.0);
}

void FillGradientArea(TGradientCache& Cache, const TGradientPattern& Pattern, int32_t X0,
                      int32_t Y0, int32_t Width, int32_t Rows, int32_t StartStep,
                      int32_t ShrinkStep, int32_t OffsetX, int32_t OffsetY) {
  const int W = Cache.Width, H = Cache.Height;
  const double P = Pattern.Period != 0 ? Pattern.Period : std::trunc(std::hypot(double(W), H));
  // A panel without size and without a period has no steps.
  if (P == 0 || W == 0 || H == 0) return;

  const double Theta = Pattern.Rotation / 360.0 * 2 * PI;
  const double ThetaPrime = (90 - Pattern.Rotation) / 360.0 * 2 * PI;
  const double Dx = 1 / (P / std::cos(Theta));
  const double Dy = std::sin(Theta) == 0 ? 0 : 1 / (P / std::cos(ThetaPrime));
  const double Base = (1 - Frac((W / 2.0) / (P / std::cos(Theta)))) + 0.5 -
                      Frac((H / 2.0) / (P / std::cos(ThetaPrime)));
  double Phi = Frac(Base + (double(X0) - Pattern.PatternCentreX) * Dx +
                    (double(Y0) - Pattern.PatternCentreY) * Dy);
  Phi = Frac(Phi + OffsetY * Dy + OffsetX * Dx);

  const TChannels Start = Channels(Pattern.StartColour);
  const TChannels End = Channels(Pattern.EndColour);

  // Only the rows and columns inside the bitmap are visited; their phases
  // are those the whole area would give them.
  const int64_t FirstRow = std::max<int64_t>(0, -int64_t(Y0));
  const int64_t EndRow = std::min<int64_t>(Rows, int64_t(H) - Y0);
  Phi += double(FirstRow) * Dy;
  for (int64_t J = FirstRow; J < EndRow; ++J, Phi += Dy) {
    const int64_t S = J * StartStep;
    const int64_t N = int64_t(Width) - J * ShrinkStep - S;
    const int64_t Left = int64_t(X0) + S;
    const int64_t FirstColumn = std::max<int64_t>(0, -Left);
    const int64_t EndColumn = std::min<int64_t>(N, int64_t(W) - Left);
    if (FirstColumn >= EndColumn) continue;
    uint8_t* Out = Cache.Pixel(int(Left + FirstColumn), int(Y0 + J));
    double Phase = Phi + double(S + FirstColumn) * Dx;
    for (int64_t I = FirstColumn; I < EndColumn; ++I, Phase += Dx, Out += 3) {
      const double T = BlendFactor(Pattern.ShadeMode, Phase);
      Out[0] = Blend(Start.Blue, End.Blue, T);
      Out[1] = Blend(Start.Green, End.Green, T);
      Out[2] = Blend(Start.Red, End.Red, T);
    }
  }
}

void FillGradientFace(TGradientCache& Cache, const TGradientPattern& Pattern,
                      int32_t BorderThickness) {
  const int64_t W = Cache.Width, H = Cache.Height, T = BorderThickness;
  const int32_t Inner = Saturate(W - 2 * T);
  FillGradientArea(Cache, Pattern, BorderThickness, BorderThickness, Inner, Saturate(H - 2 * T), 0,
                   0, 0, 0);
  if (T <= 0) return;
  // The strips show the gradient shifted by 32 pixels, toward the light on
  // the left and top and away from it on the right and bottom; the top and
  // bottom strips narrow row by row, which mitres the corners.
  FillGradientArea(Cache, Pattern, 0, 0, BorderThickness, int32_t(H), 0, 0, 32, 32);
  FillGradientArea(Cache, Pattern, Saturate(W - T), 0, BorderThickness, int32_t(H), 0, 0, -32, -32);
  FillGradientArea(Cache, Pattern, 0, 0, int32_t(W), BorderThickness, 1, 1, 32, 32);
  FillGradientArea(Cache, Pattern, BorderThickness, Saturate(H - T), Inner, BorderThickness, -1, -1,
                   -32, -32);
}

void TGradientFace::SetStartColour(TColorRef Value) {
  FPattern.StartColour = Value;
  FDirty = true;
}
void TGradientFace::SetEndColour(TColorRef Value) {
  FPattern.EndColour = Value;
  FDirty = true;
}
void TGradientFace::SetBorderThickness(int32_t Value) {
  FBorderThickness = Value;
  FDirty = true;
}
void TGradientFace::SetRotation(int32_t Value) {
  FPattern.Rotation = Value;
  FDirty = true;
}
void TGradientFace::SetPeriod(int32_t Value) {
  FPattern.Period = Value;
  FDirty = true;
}
void TGradientFace::SetPatternCentreX(int32_t Value) {
  FPattern.PatternCentreX = Value;
  FDirty = true;
}
void TGradientFace::SetPatternCentreY(int32_t Value) {
  FPattern.PatternCentreY = Value;
  FDirty = true;
}
void TGradientFace::SetShadeMode(TcgShadeMode Value) {
  FPattern.ShadeMode = Value;
  FDirty = true;
}
void TGradientFace::SetPerformanceMode(TcgPerformanceMode Value) {
  FPerformanceMode = Value;
  FDirty = true;
}

void TGradientFace::Paint(int Width, int Height,
                          const std::function<void(const TGradientCache&)>& Copy) {
  if (!FCache) {
    FCache = std::make_unique<TGradientCache>();
    FDirty = true;
  }
  if (FCache->Width != Width || FCache->Height != Height) {
    FCache->SetSize(Width, Height);
    FDirty = true;
  }
  if (FDirty) {
    FillGradientFace(*FCache, FPattern, FBorderThickness);
    FDirty = false;
  }
  if (Copy) Copy(*FCache);
  if (FPerformanceMode == cgPM_LOWERMEMORY) FCache.reset();
}

}  // namespace thezelmor
