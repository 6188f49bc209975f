#include "platform/UserGuide.h"

#include "platform/Shell.h"

namespace platform {

namespace {

// The folder above Folder, with its trailing separator; empty at the top.
std::string ParentFolder(const std::string& Folder) {
  const size_t End = Folder.find_last_not_of("/\\");
  if (End == std::string::npos) return {};
  const size_t Separator = Folder.find_last_of("/\\", End);
  return Separator == std::string::npos ? std::string() : Folder.substr(0, Separator + 1);
}

}  // namespace

TUserGuide FindUserGuide(const std::string& DocumentFolder, const std::string& ProgramFolder,
                         bool Installed, const std::function<bool(const std::string&)>& Exists) {
  if (!DocumentFolder.empty() && Exists(DocumentFolder + USER_GUIDE_FILE_NAME))
    return {gkInstalled, DocumentFolder + USER_GUIDE_FILE_NAME};
  // A README above an installed program belongs to something else.
  if (Installed) return {};
  std::string Folder = ProgramFolder;
  for (int Up = 0; Up <= 2 && !Folder.empty(); ++Up, Folder = ParentFolder(Folder))
    if (Exists(Folder + README_FILE_NAME)) return {gkReadme, Folder + README_FILE_NAME};
  return {};
}

TUserGuide UserGuide() {
  const std::string Folder = ProgramDir();
  return FindUserGuide(InstalledDocumentFolder(), Folder, IsSystemFolder(Folder), FileExists);
}

}  // namespace platform
