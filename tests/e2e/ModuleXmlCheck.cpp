// Checks XScreenSaver module descriptions: each file must be well-formed XML
// whose root is a <screensaver> named after the file, with a label, a
// command argument and a description that says who wrote it and when. Every
// control must pass the program options it accepts: a slider's range and
// default are those of its option, a check box sets a Boolean that is off by
// default or clears one that is on, and a menu has one default entry. Prints
// one line per fault and exits with 1 when there was any.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "platform/Options.h"
#include "thezelmor/core/Settings.h"
#include "zelmor/core/Settings.h"

namespace {

// A slider, check box or menu entry, with the attributes that matter here.
struct TControl {
  QString Kind;
  qint64 Line = 0;
  QXmlStreamAttributes Attributes;
  // The entries of a menu.
  std::vector<TControl> Options;
};

struct TModule {
  QString Name, Label, Description;
  QStringList CommandArgs;
  std::vector<TControl> Controls;
};

// The options each program accepts, by module name.
std::span<const platform::TOption> OptionsOf(const QString& Name) {
  if (Name == "zelmor") return zelmor::OPTIONS;
  if (Name == "thezelmor") return thezelmor::OPTIONS;
  return {};
}

void Report(const QString& File, const QString& Fault) {
  std::fprintf(stderr, "%s: %s\n", qPrintable(File), qPrintable(Fault));
}

// Reads the whole file; false (with Fault set) when it is not well formed.
bool ReadModule(const QString& File, TModule& Module, QString& Fault) {
  QFile Input(File);
  if (!Input.open(QIODevice::ReadOnly)) {
    Fault = Input.errorString();
    return false;
  }
  QXmlStreamReader Xml(&Input);
  while (!Xml.atEnd()) {
    if (!Xml.readNext() || !Xml.isStartElement()) continue;
    const auto Attributes = Xml.attributes();
    if (Xml.name() == u"screensaver") {
      Module.Name = Attributes.value("name").toString();
      Module.Label = Attributes.value("_label").toString();
    } else if (Xml.name() == u"command") {
      Module.CommandArgs << Attributes.value("arg").toString();
    } else if (Xml.name() == u"_description") {
      Module.Description = Xml.readElementText().trimmed();
    } else if (Xml.name() == u"number" || Xml.name() == u"boolean" || Xml.name() == u"select" ||
               Xml.name() == u"string" || Xml.name() == u"file") {
      Module.Controls.push_back({Xml.name().toString(), Xml.lineNumber(), Attributes, {}});
    } else if (Xml.name() == u"option" && !Module.Controls.empty()) {
      Module.Controls.back().Options.push_back({"option", Xml.lineNumber(), Attributes, {}});
    }
  }
  if (Xml.hasError()) {
    Fault = QStringLiteral("line %1, column %2: %3")
                .arg(Xml.lineNumber())
                .arg(Xml.columnNumber())
                .arg(Xml.errorString());
    return false;
  }
  return true;
}

// Why the words of Arg are no options of the table, or empty when they are.
QString ArgFault(const QString& Arg, std::span<const platform::TOption> Table) {
  std::vector<std::string> Words;
  for (const QString& W : Arg.split(' ', Qt::SkipEmptyParts)) Words.push_back(W.toStdString());
  if (Words.empty()) return "an empty argument";
  const platform::TOptionArgs Parsed = platform::ParseOptions(Words, Table);
  if (!Parsed.Error.empty()) return QString::fromStdString(Parsed.Error);
  if (!Parsed.Others.empty())
    return "\"" + QString::fromStdString(Parsed.Others.front()) + "\" is no option";
  return {};
}

// The option "--name ..." names, or null.
const platform::TOption* OptionNamed(const QString& Arg, std::span<const platform::TOption> Table) {
  QString Name = Arg.section(' ', 0, 0);
  while (Name.startsWith('-')) Name.remove(0, 1);
  const auto It = std::find_if(Table.begin(), Table.end(), [&](const platform::TOption& O) {
    return QString::fromUtf8(O.Name.data(), qsizetype(O.Name.size())) == Name;
  });
  return It == Table.end() ? nullptr : &*It;
}

// The faults of one control, each in a line.
QStringList ControlFaults(const TControl& C, std::span<const platform::TOption> Table) {
  QStringList Faults;
  const auto Value = [&](const char* Name) { return C.Attributes.value(Name).toString(); };
  if (C.Kind == "number") {
    const QString Arg = Value("arg");
    if (!Arg.contains('%')) return {"the slider's arg has no %"};
    for (const char* Bound : {"low", "high", "default"})
      if (const QString Fault = ArgFault(QString(Arg).replace('%', Value(Bound)), Table);
          !Fault.isEmpty())
        Faults << QString("%1 %2: %3").arg(Bound, Value(Bound), Fault);
    const platform::TOption* O = OptionNamed(Arg, Table);
    if (!O) return Faults << "no option for \"" + Arg + "\"";
    if (Value("low").toInt() != O->Min || Value("high").toInt() != O->Max)
      Faults << QString("range %1 to %2, the option's is %3 to %4")
                    .arg(Value("low"), Value("high"))
                    .arg(O->Min)
                    .arg(O->Max);
    if (Value("default").toInt() != O->Default)
      Faults << QString("default %1, the option's is %2").arg(Value("default")).arg(O->Default);
    if (C.Attributes.hasAttribute("convert")) Faults << "the option takes the value unconverted";
  } else if (C.Kind == "boolean") {
    const QString Set = Value("arg-set"), Unset = Value("arg-unset");
    if (Set.isEmpty() == Unset.isEmpty()) return {"a check box needs arg-set or arg-unset alone"};
    const QString& Arg = Set.isEmpty() ? Unset : Set;
    if (const QString Fault = ArgFault(Arg, Table); !Fault.isEmpty()) return {Fault};
    // A box that adds nothing leaves the program's default, so what it adds
    // must be the other value.
    const bool Clears = Arg.section(' ', 0, 0).contains(QRegularExpression("^--?no-"));
    const platform::TOption* O = OptionNamed(QString(Arg).replace("no-", ""), Table);
    if (O && O->Kind == platform::okBool && (O->Default != 0) != Clears)
      Faults << "\"" + Arg + "\" sets the program's default";
  } else if (C.Kind == "select") {
    int Defaults = 0;
    for (const TControl& Option : C.Options) {
      const QString Arg = Option.Attributes.value("arg-set").toString();
      if (Arg.isEmpty()) {
        ++Defaults;
      } else if (const QString Fault = ArgFault(Arg, Table); !Fault.isEmpty()) {
        Faults << QString("line %1: %2").arg(Option.Line).arg(Fault);
      }
    }
    if (Defaults != 1) Faults << QString("%1 entries without arg-set, not 1").arg(Defaults);
  } else if (const QString Fault = ArgFault(QString(Value("arg")).replace('%', "x"), Table);
             !Fault.isEmpty()) {
    Faults << Fault;
  }
  return Faults;
}

int CheckFile(const QString& File) {
  TModule Module;
  QString Fault;
  if (!ReadModule(File, Module, Fault)) {
    Report(File, Fault);
    return 1;
  }
  int Faults = 0;
  auto Expect = [&](bool Holds, const QString& What) {
    if (!Holds) Report(File, What), ++Faults;
  };
  const QString Expected = QFileInfo(File).completeBaseName();
  Expect(Module.Name == Expected, "the screensaver is not named \"" + Expected + "\"");
  Expect(!Module.Label.isEmpty(), "the screensaver has no _label");
  Expect(Module.CommandArgs.contains("-root") || Module.CommandArgs.contains("--root"),
         "no <command arg=\"--root\"/>");
  Expect(!Module.Description.isEmpty(), "no _description");
  Expect(Module.Description.contains(QRegularExpression(R"(Written by [^;\n]+; (19|20)\d\d\.)")),
         "the _description has no \"Written by ...; YEAR.\"");
  const std::span<const platform::TOption> Table = OptionsOf(Module.Name);
  if (Table.empty()) {
    Expect(Module.Controls.empty(), "controls for a program whose options are unknown");
    return Faults;
  }
  for (const TControl& C : Module.Controls)
    for (const QString& Fault : ControlFaults(C, Table))
      Expect(false, QString("line %1: <%2>: %3").arg(C.Line).arg(C.Kind, Fault));
  return Faults;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication App(argc, argv);
  const QStringList Files = App.arguments().mid(1);
  if (Files.isEmpty()) {
    std::fprintf(stderr, "usage: module_xml_check FILE.xml...\n");
    return 2;
  }
  int Faults = 0;
  for (const QString& File : Files) Faults += CheckFile(File);
  return Faults == 0 ? 0 : 1;
}
