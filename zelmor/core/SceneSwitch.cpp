/*
 * Alternates the code rain with the enabled other scenes, setting the state before the chosen
 * scene starts, so that Current already names that scene while its NewSequence runs.
 */
#include "zelmor/core/SceneSwitch.h"

#include "platform/Random.h"

namespace zelmor {

void TSceneSwitch::NewSequence() {
  if (ScreenState != ssCodeEmulator || (!PhoneSequenceEnabled && !TrinityTextEnabled)) {
    ScreenState = ssCodeEmulator;
    CodeEmulator->NewSequence();
    return;
  }
  // The draw is made whatever the flags, so seeded runs stay comparable.
  const int R = platform::Random(2);
  // With one scene enabled the draw has no say: phone off fails the first test, letter off passes
  // the second.
  if ((R == 0 && PhoneSequenceEnabled) || !TrinityTextEnabled) {
    ScreenState = ssPhoneSequence;
    PhoneSequence->NewSequence();
  } else {
    ScreenState = ssTrinitysTalking;
    TrinityText->NewSequence();
  }
}

TScene& TSceneSwitch::Current() const {
  switch (ScreenState) {
    case ssPhoneSequence:
      return *PhoneSequence;
    case ssTrinitysTalking:
      return *TrinityText;
    default:
      return *CodeEmulator;
  }
}

}  // namespace zelmor
