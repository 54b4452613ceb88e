#pragma once
// A small calendar store as a person or a sync tool leaves one, for the object model's tests and
// the Outlook readers': the default calendar with Work and Work/Sprints, Anna Smith's shared
// calendar, five categories (one without colour), and the items whose reading goes wrong most
// easily (a New York series across both 2025 switches with an EXDATE and a moved occurrence,
// all-day items of one and two days, private, to-do, UTC and floating items, a broken file).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace outlooktest {

namespace fs = std::filesystem;

inline void writeFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// One VCALENDAR around the components, with CRLF line ends as calendar files have.
inline std::string calendar(const std::string& components) {
  std::string body = "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Dayloom tests//EN\n" + components + "END:VCALENDAR\n";
  std::string out;
  for (char c : body) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

inline std::string event(const std::string& uid, const std::string& lines) {
  return "BEGIN:VEVENT\nUID:" + uid + "\nDTSTAMP:20250101T000000Z\n" + lines + "END:VEVENT\n";
}

// Weekly at 09:00 New York time from Thursday 6 March 2025 (before the US switch on 9 March) to
// 6 November (after the US switch back); 20 March left out, 27 March moved to 10:30.
inline std::string newYorkSeries() {
  return calendar(event("ny-weekly",
                        "SUMMARY:Standup NY\nDTSTART;TZID=America/New_York:20250306T090000\n"
                        "DTEND;TZID=America/New_York:20250306T093000\nRRULE:FREQ=WEEKLY;UNTIL=20251106T140000Z\n"
                        "EXDATE;TZID=America/New_York:20250320T090000\nCATEGORIES:Work\n") +
                  event("ny-weekly",
                        "SUMMARY:Standup NY (moved)\nRECURRENCE-ID;TZID=America/New_York:20250327T090000\n"
                        "DTSTART;TZID=America/New_York:20250327T103000\nDTEND;TZID=America/New_York:20250327T110000\n"));
}

// Fills root with the store; returns root.
inline fs::path buildStore(const fs::path& root) {
  fs::create_directories(root);
  writeFile(root / "outlook.ini",
            "[Profile]\nOwner = Pat Jones\nAddress = pat@example.com\nExchangeMailboxServerName =\n\n"
            "[Categories]\nRed Team = 1\nProject = 25\nHoliday = 5\nNo Colour = -1\nBlue! = 8\n");
  const fs::path cal = root / "Calendar";
  writeFile(cal / "ny-weekly.ics", newYorkSeries());
  writeFile(cal / "allday-one.ics",
            calendar(event("allday-one", "SUMMARY:Day off\nDTSTART;VALUE=DATE:20250310\nDTEND;VALUE=DATE:20250311\n")));
  writeFile(cal / "allday-two.ics",
            calendar(event("allday-two", "SUMMARY:Conference\nDTSTART;VALUE=DATE:20250312\nDTEND;VALUE=DATE:20250314\n"
                                         "LOCATION:Lisbon\nCATEGORIES:Red Team,Project\n")));
  writeFile(cal / "utc.ics",
            calendar(event("utc-call", "SUMMARY:Call\nDTSTART:20250315T120000Z\nDTEND:20250315T130000Z\n"
                                       "DESCRIPTION:Line one\\nLine two\nCLASS:PRIVATE\n"
                                       "ORGANIZER;CN=Pat Jones:mailto:pat@example.com\n"
                                       "ATTENDEE;CN=Ann Lee;ROLE=REQ-PARTICIPANT:mailto:ann@example.com\n"
                                       "ATTENDEE:mailto:bob@example.com\n"
                                       "ATTENDEE;CN=Cy;ROLE=OPT-PARTICIPANT:mailto:cy@example.com\n"
                                       "ATTENDEE;CN=Room 4;CUTYPE=ROOM:mailto:room4@example.com\n"
                                       "X-DAYLOOM-BILLING:Client 7\n")));
  writeFile(cal / "floating.ics",
            calendar(event("floating", "SUMMARY:Gym\nDTSTART:20250316T180000\nDTEND:20250316T190000\nCATEGORIES:Holiday\n")));
  writeFile(cal / "todo.ics",
            calendar("BEGIN:VTODO\nUID:todo-1\nSUMMARY:File taxes\nDUE;VALUE=DATE:20250317\nEND:VTODO\n"));
  writeFile(cal / "broken.ics", "this is not a calendar\n");
  writeFile(cal / ".hidden.ics", calendar(event("hidden", "SUMMARY:Hidden\nDTSTART:20250301T100000Z\n")));
  writeFile(cal / "partial.ics.tmp", calendar(event("tmp", "SUMMARY:Temp\nDTSTART:20250301T100000Z\n")));
  writeFile(cal / "Work" / "displayname", "Work\n");
  writeFile(cal / "Work" / "review.ics",
            calendar(event("review", "SUMMARY:Review\nDTSTART:20250318T090000Z\nDTEND:20250318T100000Z\n")));
  writeFile(cal / "Work" / "Sprints" / "planning.ics",
            calendar(event("planning", "SUMMARY:Planning\nDTSTART:20250319T090000Z\nDTEND:20250319T100000Z\n")));
  const fs::path anna = root / "Shared" / "Anna Smith";
  writeFile(anna / "address", "anna.smith@example.com\n");
  writeFile(anna / "lunch.ics",
            calendar(event("anna-lunch", "SUMMARY:Lunch with Anna\nDTSTART:20250314T120000Z\nDTEND:20250314T130000Z\n")));
  writeFile(anna / "secret.ics",
            calendar(event("anna-secret", "SUMMARY:Doctor\nLOCATION:Clinic\nCLASS:PRIVATE\n"
                                          "DTSTART:20250314T150000Z\nDTEND:20250314T160000Z\n")));
  return root;
}

}  // namespace outlooktest
