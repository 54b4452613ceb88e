#pragma once
// The language helper as the bitness check compiles it: the setup programs' shared one.
#include "common/SetupLanguage.h"

namespace dayloom::bitcheck {

using setup::MessageBoxFunction;
using setup::msgBoxInLanguage;
using setup::pickLanguageText;
using setup::setMessageBoxFunction;

}  // namespace dayloom::bitcheck
