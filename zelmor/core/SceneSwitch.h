#pragma once
// The scene switch of the run-mode form: which scene runs, and which follows.
#include "zelmor/core/Global.h"

namespace zelmor {

// The running scene.
enum TScreenState { ssCodeEmulator, ssTrinitysTalking, ssPhoneSequence };

// After the code rain one of the enabled other scenes (each with probability
// one half when both are), after either of them the code rain again.
class TSceneSwitch {
 public:
  TScene* CodeEmulator = nullptr;
  TScene* PhoneSequence = nullptr;
  TScene* TrinityText = nullptr;
  bool PhoneSequenceEnabled = true;
  bool TrinityTextEnabled = true;
  TScreenState ScreenState = ssCodeEmulator;

  void NewSequence();
  TScene& Current() const;
};

}  // namespace zelmor
