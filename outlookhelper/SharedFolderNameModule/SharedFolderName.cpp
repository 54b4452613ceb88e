// The Outlook helper library SharedFolderName.dll: the entry points of an in-process server for its
// one public class, GetOutlookInfo.
#include "outlookhelper/GetOutlookInfo.h"
#include "platform/com/InprocServer.h"

namespace {

std::shared_ptr<com::ServerLibrary> SharedFolderNameLibrary() {
  return std::make_shared<com::ServerLibrary>("SharedFolderName.dll", std::vector<com::CoClass>{dayloom::GetOutlookInfoCoClass()});
}

}  // namespace

DAYLOOM_COM_MODULE(SharedFolderNameLibrary)
