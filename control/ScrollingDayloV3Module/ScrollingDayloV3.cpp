// The control library ScrollingDayloV3.ocx: the entry points of an in-process server. Its public
// class joins the list once it answers late-bound calls.
#include "platform/com/InprocServer.h"

namespace {

std::shared_ptr<com::ServerLibrary> ScrollingDayloV3Library() {
  return std::make_shared<com::ServerLibrary>("ScrollingDayloV3.ocx", std::vector<com::CoClass>{});
}

}  // namespace

DAYLOOM_COM_MODULE(ScrollingDayloV3Library)
