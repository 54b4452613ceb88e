/*
 * Asks TranslateText anew at each call, so no translated text is kept here.
 */
#include "addin/appointments/BlankApt.h"

#include "addin/shared/Translation.h"

namespace dayloom {

std::string BLANK_APT() { return TranslateText("[Blank Apt]", "[Cita Blanco]", "Compromisso em branco"); }

}  // namespace dayloom
