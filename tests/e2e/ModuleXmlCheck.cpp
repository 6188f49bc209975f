// Checks XScreenSaver module descriptions: each file must be well-formed XML
// whose root is a <screensaver> named after the file, with a label, a
// command argument and a description. Prints one line per fault and exits
// with 1 when there was any.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QXmlStreamReader>
#include <cstdio>

namespace {

struct TModule {
  QString Name, Label, Description;
  QStringList CommandArgs;
};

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
  Expect(Module.CommandArgs.contains("-root"), "no <command arg=\"-root\"/>");
  Expect(!Module.Description.isEmpty(), "no _description");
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
