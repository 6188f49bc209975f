/*
 * Checks two decisions as tables: the mode that a command line argument selects, and the action
 * that an input message causes, given a reference cursor position. The messages are built by hand,
 * so neither test needs a window or real events.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "zelmor/core/Global.h"

namespace zelmor {
namespace {

// One leading slash or dash is passed over and the letter after it decides, in either case, so
// "SAVE" runs and "/c:1234" configures. An empty argument configures too, but a lone slash, a
// second dash or a leading blank gives ssNone.
TEST(Mode, SwitchTable) {
  const std::vector<std::pair<std::string, TSSMode>> Cases = {
      {"", ssConfig},   {"/c:1234", ssConfig}, {"-C", ssConfig},  {"c", ssConfig},
      {"/S", ssRun},    {"/s", ssRun},         {"-S", ssRun},     {"S", ssRun},
      {"SAVE", ssRun},  {"screen", ssRun},     {"/P", ssPreview}, {"p", ssPreview},
      {"/a", ssSetPwd}, {"A", ssSetPwd},       {"X", ssNone},     {"/X", ssNone},
      {"/", ssNone},    {"--s", ssNone},       {" /s", ssNone}};
  for (const auto& [Arg, Mode] : Cases) EXPECT_EQ(DecideMode(Arg), Mode) << "argument " << Arg;
}

TEST(InputFilter, RulesAsATable) {
  using namespace platform;
  // Movement is tolerated up to 200 on each axis, taken separately: (700, 600) is 200 away both
  // ways and does nothing, while (701, 400) is 201 away on one axis and closes.
  const TPoint Crs{500, 400};
  auto Move = [](int X, int Y) { return TMessage{mkMouseMove, X, Y}; };
  auto Key = [](TMessageKind Kind, int K) {
    TMessage M;
    M.Kind = Kind;
    M.Key = K;
    return M;
  };
  auto SysKey = [&Key](int K) {
    TMessage M = Key(mkKeyDown, K);
    M.SysKey = true;
    return M;
  };
  TMessage Activate;
  Activate.Kind = mkActivate;
  TMessage Click;
  Click.Kind = mkMouseDown;
  const std::vector<std::pair<TMessage, TFilterAction>> Cases = {
      {Move(700, 600), faNone},
      {Move(300, 200), faNone},
      {Move(701, 400), faClose},
      {Move(500, 199), faClose},
      {Move(299, 400), faClose},
      {Click, faNone},
      {Key(mkKeyDown, VK_INSERT), faTogglePause},
      {Key(mkKeyDown, VK_DELETE), faOpenWindow},
      {Key(mkKeyDown, VK_END), faEndScene},
      {Key(mkKeyDown, 'A'), faClose},
      {Key(mkKeyDown, VK_ESCAPE), faClose},
      {Key(mkKeyUp, 'A'), faNone},
      {Activate, faClose},
      // Keys held with Alt are the system's and end nothing, command keys included.
      {SysKey('X'), faNone},
      {SysKey(0x12), faNone},
      {SysKey(VK_INSERT), faNone},
      {SysKey(VK_END), faNone}};
  for (size_t I = 0; I < Cases.size(); ++I)
    EXPECT_EQ(DeactivateAction(Cases[I].first, Crs), Cases[I].second) << "case " << I;
}

}  // namespace
}  // namespace zelmor
