#pragma once
// Starting other programs for the library: a web page in the user's browser, and a file or address
// handed to the shell's "open". Addresses reach the browser only as http(s), percent-encoded, as one
// argument; nothing goes through a command interpreter.
#include <string>

#include "platform/win/Process.h"

namespace dayloom {

// Opens the page in the browser the registry names for http (HKCU, HKLM, then HKCR classes). With
// no browser registered, through the shell, maximized. With Internet Explorer registered and no
// slow open in the last 60 days, through the shell, timed: an open over 4.5 seconds stores its
// whole seconds ("TimeToOpenURL") and today's date ("TimeToOpenURL_LastTry"), and the registered
// command line is used from then on. An address without a scheme is taken as http, as the probe
// takes it (withDefaultScheme); anything but an http(s) address is refused and logged (scheme and
// host only).
void openURLInBrowser(const std::string& url);

// A slow open through the shell (5 seconds or more) was stored less than 60 days ago.
bool isBrowserSlowRecently();

// The registered command line rewritten for one page: the quoted "%1" placeholder and then
// "-osint " removed; "-url" replaced by the quoted address, or else the address appended after a
// blank. The address is expected ready for the browser (no blanks or quotes).
std::string browserCommandLine(const std::string& registered, const std::string& address);

// That command line as a program and its arguments.
win::Launch browserLaunch(const std::string& registered, const std::string& address);

// The shell's "open" of a file or address, with the library's folder as the working folder and a
// normal window; with wait, blocks until a program it started ends. True when the shell took the
// target, so that a caller can fall back on another way of showing it.
bool shellOpenAndWait(const std::string& target, bool wait);

}  // namespace dayloom
