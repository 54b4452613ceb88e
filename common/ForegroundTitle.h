#pragma once
// What the tray program's hot key and the launcher's "/C" ask before they open the picker.

namespace dayloom {

// The foreground window's title (up to 260 characters), upper-cased and trimmed, holds
// "MICROSOFT EXCEL", "MICROSOFT WORD" or "DAYLOOM": the picker is not wanted over it.
bool foregroundIsOfficeOrDayloom();

}  // namespace dayloom
