/*
 * Checks the adding and removing of modules in a settings file, on texts held in memory, so
 * nothing is read from or written to disk. Tables of named cases feed parameterized tests, and
 * results are compared as whole texts, so a lost tab or line end fails a case. An add case runs
 * through three tests: adding, adding again, and removing what was added. Separate tables cover
 * removal from files written by other hands and files that both operations must refuse. The
 * constants at the top are built from one another and give the expected texts their pieces.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModuleList.h"

namespace xsmodules {
namespace {

// The order matters: AddModules writes missing modules in this order, and the expected texts place
// Zelmor before TheZelmor. One program name ends with the other, so matching by a part of the name
// would take thezelmor for zelmor.
const std::vector<TModule> MODULES = {
    {"Zelmor", "/usr/libexec/xscreensaver/zelmor -root"},
    {"TheZelmor", "/usr/libexec/xscreensaver/thezelmor -root"},
};

// The form for a list whose first line continues: a whole line that itself ends with the escaped
// separator and a continuation backslash. MODULES must stay above, since constants in one source
// file are initialized from top to bottom.
const std::string Z = EntryLine(MODULES[0], "\n");
const std::string T = EntryLine(MODULES[1], "\n");
// Entries on a list's first line, which does not continue.
const std::string ZI = "\t\"Zelmor\"\t/usr/libexec/xscreensaver/zelmor -root\t\\n";
const std::string TI = "\t\"TheZelmor\"\t/usr/libexec/xscreensaver/thezelmor -root\t\\n";

// The shape of the daemon's app-defaults file: comments, other resources,
// and a list whose first line only opens it.
const std::string DAEMON =
    "! Screen savers\n"
    "*timeout:\t0:10:00\n"
    "*programs:\t\t\t\\\n"
    "\t\t\t\tmaze --root\t\t\\n\\\n"
    "- GL: \t\t\tsuperquadrics --root\t\\n\\\n"
    "\t\t\t\tqix --root\t\t\\n\n"
    "\n"
    "*hacks.maze.name:\tMaze\n";

// What AddModules makes of DAEMON. The key is written anew without its "*", while the tabs after
// the colon are kept. That first line continues, so Z and T go below it as lines of their own. The
// copy stops at the qix line, the last of the list, so the timeout and the hacks resource stay
// behind.
const std::string DAEMON_LIST = "programs:\t\t\t\\\n" + Z + T +
                                "\t\t\t\tmaze --root\t\t\\n\\\n"
                                "- GL: \t\t\tsuperquadrics --root\t\\n\\\n"
                                "\t\t\t\tqix --root\t\t\\n\n";

// The daemon's list as a file without a list gets it, when ours go again.
std::string DaemonListAlone(const std::string& Daemon) {
  std::string List = DAEMON_LIST;
  // One erase takes out both lines because T directly follows Z in DAEMON_LIST.
  List.erase(List.find(Z), Z.size() + T.size());
  // Without daemon defaults, AddModules starts from a bare "programs:" line, and that line is what
  // remains once our entries are gone.
  return Daemon.empty() ? "programs:\n" : List;
}

struct TAddCase {
  const char* Name;
  std::string File;
  std::string Daemon;
  // The whole text after adding; when it equals File, the tests expect esUnchanged.
  std::string Expected;
};

class AddCase : public testing::TestWithParam<TAddCase> {};

TEST_P(AddCase, ListsBothModulesAndKeepsEveryOtherByte) {
  const TAddCase& Case = GetParam();
  const TEdit Added = AddModules(Case.File, Case.Daemon, MODULES);
  // The reason is printed on failure because a refusal carries an empty text, which would say
  // nothing about the cause.
  ASSERT_EQ(Added.Status, Case.Expected == Case.File ? esUnchanged : esChanged) << Added.Reason;
  EXPECT_EQ(Added.Text, Case.Expected);
}

TEST_P(AddCase, AddingAgainChangesNothing) {
  const TAddCase& Case = GetParam();
  // Starts from the expected text rather than from a first call's result, so it holds or fails
  // independently of the test above.
  const TEdit Again = AddModules(Case.Expected, Case.Daemon, MODULES);
  EXPECT_EQ(Again.Status, esUnchanged);
  EXPECT_EQ(Again.Text, Case.Expected);
}

// Removing after adding gives what removing alone gives: the file itself
// when it listed none of ours.
TEST_P(AddCase, RemovingUndoesAdding) {
  const TAddCase& Case = GetParam();
  // The text can be passed on even when nothing was added, since AddModules returns its input
  // along with esUnchanged.
  const TEdit Removed = RemoveModules(AddModules(Case.File, Case.Daemon, MODULES).Text, MODULES);
  ASSERT_NE(Removed.Status, esRefused) << Removed.Reason;
  if (Case.File.find("programs:") == std::string::npos) {
    // The daemon's list stays, without ours: the file shows what it showed
    // without a list.
    EXPECT_EQ(Removed.Text, Case.File +
                                (Case.File.empty() || Case.File.back() == '\n' ? "" : "\n") +
                                DaemonListAlone(Case.Daemon));
  } else {
    // Some files already list one or both modules, and removal takes those entries too, so the
    // result is compared with a direct removal and not with File. For OnlyTheMissingOneIsAdded,
    // both ways leave maze and an emptied last line.
    const TEdit Direct = RemoveModules(Case.File, MODULES);
    EXPECT_EQ(Removed.Text, Direct.Text);
  }
}

// The first line of the list decides the expected form: if it continues, Z and T follow as whole
// lines; if not, ZI and TI go right after the colon. Entries are matched by the program's file
// name alone. The "Rain" entry loses its "-" and label and yields zelmor, so it counts as listed,
// while /opt/zelmor/maze yields maze and does not. The names become parts of test names, so they
// must be unique and hold just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, AddCase,
    testing::Values(
        TAddCase{"NoFileTakesTheDaemonsList", "", DAEMON, DAEMON_LIST},
        TAddCase{"FileWithoutAListTakesTheDaemonsList", "timeout:\t0:05:00\nlock:\t\tFalse", DAEMON,
                 "timeout:\t0:05:00\nlock:\t\tFalse\n" + DAEMON_LIST},
        TAddCase{"NoDaemonListGivesOursAlone", "mode:\t\tone\n", "",
                 "mode:\t\tone\nprograms:" + ZI + TI + "\n"},
        TAddCase{"ListOpenedOnItsOwnLine",
                 "mode:\t\trandom\n"
                 "programs:\t\t\t\\\n"
                 "\t\t\t\tmaze --root\t\t\\n\\\n"
                 "-\t\t\t\tqix --root\t\t\\n\n"
                 "\n"
                 "pointerPollTime:    0:00:05\n",
                 DAEMON,
                 "mode:\t\trandom\n"
                 "programs:\t\t\t\\\n" +
                     Z + T +
                     "\t\t\t\tmaze --root\t\t\\n\\\n"
                     "-\t\t\t\tqix --root\t\t\\n\n"
                     "\n"
                     "pointerPollTime:    0:00:05\n"},
        TAddCase{"ListOnOneLineIsSplitAfterTheColon", "programs: maze -root \\n\ntimeout: 1\n",
                 DAEMON, "programs:" + ZI + TI + " maze -root \\n\ntimeout: 1\n"},
        TAddCase{"EmptyListWithoutLineEnd", "programs:", DAEMON, "programs:" + ZI + TI},
        TAddCase{"WindowsLineEnds",
                 "lock:\tFalse\r\nprograms:\t\\\r\n\t\tmaze -root \\n\\\r\n\t\tqix -root \\n\r\n",
                 DAEMON,
                 "lock:\tFalse\r\nprograms:\t\\\r\n" + EntryLine(MODULES[0], "\r\n") +
                     EntryLine(MODULES[1], "\r\n") +
                     "\t\tmaze -root \\n\\\r\n\t\tqix -root \\n\r\n"},
        // Two backslashes are an escaped one and end the line; three continue
        // it, so "programs:" on the continued line is text of another resource.
        TAddCase{"OddAndEvenBackslashes",
                 "textLiteral:\tC:\\\\\n"
                 "imageDirectory:\t/pics\\\\\\\n"
                 "programs: not a list\n"
                 "! programs: a comment\n"
                 "programs:\t\\\n"
                 "\t\tmaze -root \\n\n",
                 DAEMON,
                 "textLiteral:\tC:\\\\\n"
                 "imageDirectory:\t/pics\\\\\\\n"
                 "programs: not a list\n"
                 "! programs: a comment\n"
                 "programs:\t\\\n" +
                     Z + T + "\t\tmaze -root \\n\n"},
        TAddCase{"BothListedInAnyFormChangesNothing",
                 "programs:\t\\\n"
                 "-\t\"Rain\"\tzelmor --root \\n\\\n"
                 "  GL: \t/opt/bin/thezelmor -root \\n\n",
                 DAEMON,
                 "programs:\t\\\n"
                 "-\t\"Rain\"\tzelmor --root \\n\\\n"
                 "  GL: \t/opt/bin/thezelmor -root \\n\n"},
        TAddCase{"OnlyTheMissingOneIsAdded",
                 "programs:\t\\\n\t\tmaze -root \\n\\\n-\t\tthezelmor -root \\n\n", DAEMON,
                 "programs:\t\\\n" + Z + "\t\tmaze -root \\n\\\n-\t\tthezelmor -root \\n\n"},
        TAddCase{"SimilarNamesAreOtherModules",
                 "programs:\t\\\n\t\txzelmor -root \\n\\\n\t\t/opt/zelmor/maze -root \\n\n", DAEMON,
                 "programs:\t\\\n" + Z + T +
                     "\t\txzelmor -root \\n\\\n\t\t/opt/zelmor/maze -root \\n\n"}),
    [](const testing::TestParamInfo<TAddCase>& Info) { return Info.param.Name; });

struct TRemoveCase {
  const char* Name;
  std::string File;
  std::string Expected;
};

class RemoveCase : public testing::TestWithParam<TRemoveCase> {};

// These files hold entries that AddModules would not have written in that form or place, so
// removal has to go by the program an entry runs.
TEST_P(RemoveCase, TakesOutEveryEntryOfOurs) {
  const TRemoveCase& Case = GetParam();
  const TEdit Removed = RemoveModules(Case.File, MODULES);
  ASSERT_EQ(Removed.Status, Case.Expected == Case.File ? esUnchanged : esChanged) << Removed.Reason;
  EXPECT_EQ(Removed.Text, Case.Expected);
}

// In the disabled case the maze line ends with a continuation. If the GL line below it were erased
// with its line end, "timeout: 1" would join the list, hence the blank line in the expected text.
INSTANTIATE_TEST_SUITE_P(
    Files, RemoveCase,
    testing::Values(TRemoveCase{"NoFile", "", ""},
                    TRemoveCase{"NotListed", "programs:\t\\\n\t\tmaze -root \\n\n",
                                "programs:\t\\\n\t\tmaze -root \\n\n"},
                    TRemoveCase{"DisabledAndWithOtherPaths",
                                "programs:\t\\\n"
                                "-\t\tzelmor -root \\n\\\n"
                                "\t\tmaze -root \\n\\\n"
                                "  GL: \"The\"\t/opt/thezelmor --root \\n\n"
                                "timeout: 1\n",
                                // The last line is emptied so that the list still ends there.
                                "programs:\t\\\n"
                                "\t\tmaze -root \\n\\\n"
                                "\n"
                                "timeout: 1\n"},
                    TRemoveCase{
                        "LinesThatAddWroteAfterOthers",
                        "programs:\t\\\n\t\tmaze -root \\n\\\n" + Z + T + "\t\tqix -root \\n\n",
                        "programs:\t\\\n\t\tmaze -root \\n\\\n\t\tqix -root \\n\n"}),
    [](const testing::TestParamInfo<TRemoveCase>& Info) { return Info.param.Name; });

struct TRefusal {
  const char* Name;
  std::string File;
  // A part of the message, searched for within the whole reason.
  std::string Reason;
};

class Refusal : public testing::TestWithParam<TRefusal> {};

TEST_P(Refusal, LeavesAFileItCannotReadSafelyAndSaysWhy) {
  const TRefusal& Case = GetParam();
  // Both operations scan the file before they edit anything, so one fault must stop both with the
  // same reason.
  for (const TEdit& Edit :
       {AddModules(Case.File, DAEMON, MODULES), RemoveModules(Case.File, MODULES)}) {
    EXPECT_EQ(Edit.Status, esRefused);
    EXPECT_NE(Edit.Reason.find(Case.Reason), std::string::npos) << Edit.Reason;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, Refusal,
    testing::Values(
        TRefusal{"NulByte", std::string("lock: False\n\0\nprograms: \\n\n", 28), "NUL"},
        TRefusal{"TwoLists", "programs:\t\\\n\t\tmaze -root \\n\n*programs: qix -root\n" + Z + "\n",
                 "two module lists, in line 1 and line 3"},
        TRefusal{"ListRunsToTheEnd", "lock: False\nprograms:\t\\\n\t\tmaze -root \\n\\",
                 "line 2 runs on to the end of the file"},
        // A list added after it would be read as part of it.
        TRefusal{"LastResourceRunsToTheEnd", "lock: False\ntextLiteral: a \\\n", "line 2 runs on"}),
    [](const testing::TestParamInfo<TRefusal>& Info) { return Info.param.Name; });

TEST(RemoveModules, RefusesEntriesItCannotTakeOutAlone) {
  // The first line of the list, or a line shared with another module.
  for (const std::string& File :
       {std::string("programs: zelmor -root \\n\n"),
        "programs:" + ZI + " maze -root\\n\\\n" + Z + "\n",
        std::string("programs:\t\\\n\t\tmaze -root \\n thezelmor -root \\n\\\n\t\tqix -root\n")}) {
    // The second file begins with an entry just as AddModules writes it, yet is refused. Without
    // that entry, zelmor is still listed further down, so adding again would insert only thezelmor
    // and not give this file back. Removal then goes line by line, from the last up, and stops at
    // the first line, where our entry stands beside maze. The line already taken out is dropped
    // with the unfinished result.
    const TEdit Removed = RemoveModules(File, MODULES);
    EXPECT_EQ(Removed.Status, esRefused) << File;
    EXPECT_NE(Removed.Reason.find("beside other text"), std::string::npos) << Removed.Reason;
  }
}

}  // namespace
}  // namespace xsmodules
