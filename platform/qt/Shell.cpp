// The shell services that go through the toolkit: opening addresses and
// documents, and the resources compiled into the program. The rest are
// POSIX calls (posix/Shell.cpp).
#include "platform/Shell.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

namespace platform {

bool OpenUrl(const std::string& Url) {
  return QDesktopServices::openUrl(QUrl(QString::fromStdString(Url)));
}

bool OpenDocument(const std::string& Path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(Path.c_str())));
}

std::optional<std::string> ProgramResource(const std::string& Type, const std::string& Name) {
  QFile Resource(QString::fromStdString(":/" + Type + "/" + Name));
  if (!Resource.open(QIODevice::ReadOnly)) return std::nullopt;
  return Resource.readAll().toStdString();
}

}  // namespace platform
