#pragma once
// WMI's Win32_Process over the table of our running programs: queries list our programs only, and
// Terminate ends only the very process a query listed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/ProcessStamp.h"

namespace win {

// WBEM_E_INVALID_QUERY as VB sees it in Err.Number.
inline constexpr int kWbemInvalidQuery = static_cast<int>(0x80041017u);

struct Win32Process {
  std::string Name;  // the image name, "DayloomV4_SysTray.exe"
  std::uint32_t ProcessId = 0;
  std::uint32_t ParentProcessId = 0;
  std::string ExecutablePath;
  std::string CommandLine;
  ProcessStamp stamp;
  bool startedByProduct = false;

  // Ends the process at once, returning once it has ended (a second at the most). 0 when it was
  // ended, 2 (access denied) for one the product did not start, 8 (unknown failure) when it had
  // already gone.
  std::uint32_t Terminate(std::uint32_t reason = 0) const;
};

// The processes a WQL query selects:
//   SELECT * | Property[, Property ...] FROM Win32_Process [WHERE Property = value [AND ...]]
// Keywords, property names and text values compare without regard to case; values are quoted text
// or whole numbers. Properties: Name, Caption (the same), ProcessId, Handle (the pid as text),
// ParentProcessId, ExecutablePath, CommandLine. Anything else raises vb::Error kWbemInvalidQuery.
std::vector<Win32Process> queryWin32Process(std::string_view wql);

}  // namespace win
