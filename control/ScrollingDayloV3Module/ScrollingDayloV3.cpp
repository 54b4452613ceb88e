// The control library ScrollingDayloV3.ocx: the entry points of an in-process server for its one
// public class, the scrolling calendar.
#include "control/ScrollingCalendarDispatch.h"
#include "platform/com/InprocServer.h"

namespace {

std::shared_ptr<com::ServerLibrary> ScrollingDayloV3Library() {
  return std::make_shared<com::ServerLibrary>("ScrollingDayloV3.ocx",
                                              std::vector<com::CoClass>{dayloom::ScrollingCalendarCoClass()});
}

}  // namespace

DAYLOOM_COM_MODULE(ScrollingDayloV3Library)
