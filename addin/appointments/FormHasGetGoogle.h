#pragma once
// Turns one feed row of the iCal set-up into the path of a local calendar file: a web feed is
// fetched and saved as the row's copy in the user's temporary folder, a file path is checked and
// handed on. On failure the result is "" and a box says why, at most once a minute.
//
// webcal:// and webcals:// addresses are fetched as https://. An HTTP error status never passes for
// calendar text. Addresses may hold secrets, so logs and boxes show their scheme and host only. The
// download and its alternate share one deadline (the limits' total time).
#include <cstdint>
#include <string>

#include "addin/shared/ErrorsAndLogger.h"
#include "platform/net/HttpFetch.h"
#include "platform/vb/Variant.h"

namespace dayloom {

class FormHasGetGoogle {
 public:
  bool forExcel = true;
  // The feed loop's progress text for this row and its context; a web download shows it with the
  // feed's scheme and host while it waits.
  std::string statusText;
  vb::Variant statusContext;

  void setFileIndex(std::int32_t index) { row_ = index; }
  // The local path to read, or "".
  std::string ReadGoogleToFile(MacroHost* app);

  // The stage the last call reached (the box's "Error Tracking ID").
  int trackingId() const { return tracking_; }
  // The row's address or file as saved, cleaned (a secret: log it redacted).
  std::string readAddress() const;

  // Time and size limits of the downloads (tests shorten them).
  static void setHttpLimits(const net::HttpLimits& limits);

 private:
  std::string fail(const std::string& description, MacroHost* app);

  std::int32_t row_ = 1;
  int tracking_ = 0;
};

// The address a row's setting names, cleaned: trimmed, TABs removed, webcal schemes made https.
std::string cleanFeedAddress(const std::string& saved);
// Whether the cleaned address is fetched from the web (http: or https: anywhere, any case).
bool isWebAddress(const std::string& address);

}  // namespace dayloom
