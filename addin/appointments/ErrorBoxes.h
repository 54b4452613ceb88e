#pragma once
// Message boxes that a feed problem may show at most once in a while, so that a build reading ten
// broken feeds does not stop ten times. The time of the last box is kept in the settings store as
// date text, and read from the injectable clock; it holds back only the boxes of the run that
// stored it, so every run reports its own failures.
#include <string>

#include "addin/shared/ErrorsAndLogger.h"
#include "platform/vb/Variant.h"

namespace dayloom {

// Shows the box (after closing the host's progress window) when none was shown under that key
// within the interval, and records the time. True when it was shown.
bool showThrottledBox(const std::string& section, const std::string& key, double intervalMinutes,
                      const vb::Variant& prompt, int buttons, MacroHost* host);

}  // namespace dayloom
