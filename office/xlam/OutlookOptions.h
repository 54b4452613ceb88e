#pragma once
// What the gather and calendar commands share about Outlook: the --outlook options, the note when
// there is no calendar store, and the calendar list as the Outlook calendars dialog builds it.
#include <ostream>
#include <string>
#include <vector>

#include "office/xlam/CommandOptions.h"

namespace addin_workbook {

// Takes --outlook and --outlook-calendar NAME (which implies --outlook); false for other words. A
// name holding "|" is refused: the list keeps its names apart with it.
bool readOutlookOption(const std::string& word, const std::function<const std::string&()>& value, OutlookChoice& choice);
// The names as the dialog saves them ("List1E"): joined by "|".
std::string outlookCalendarList(const std::vector<std::string>& names);

// When no calendar store exists, a "Dayloom:" line on err naming the folder Outlook's calendars are
// read from and DAYLOOM_OUTLOOK_STORE. True when the store exists.
bool noteMissingOutlookStore(std::ostream& err);

// The default calendar, its folders, then the calendars of the navigation pane (through the
// Outlook helper library), each name once without regard to case. Empty without Outlook.
std::vector<std::string> listOutlookCalendars();

}  // namespace addin_workbook
