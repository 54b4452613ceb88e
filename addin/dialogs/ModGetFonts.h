#pragma once
// The font list of the format dialog: the callback the font enumeration calls once per family,
// and the fonts folder the dialogs enumerate.
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/forms/FontCatalog.h"
#include "platform/forms/FontEnum.h"

namespace dayloom {

// Adds the face to the combo box (lParam) when it is TrueType alone, not a variable-pitch roman
// face and not a vertical ("@") face; always 1, so that the enumeration goes on.
int EnumFontFamProc(const forms::LOGFONTA& logFont, const forms::TEXTMETRICA& textMetric, int fontType, void* comboBox);

// The catalog the dialogs enumerate: the usual font folders unless a test gave its own.
const forms::FontCatalog& dialogFontCatalog();
void setDialogFontFolders(std::vector<std::filesystem::path> folders);  // empty: the usual ones

}  // namespace dayloom
