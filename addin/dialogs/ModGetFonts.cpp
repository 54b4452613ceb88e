/*
 * Fills a combo box with the fonts that pass a filter and keeps the single font catalog of the
 * process, built on first use and replaceable.
 */
#include "addin/dialogs/ModGetFonts.h"

#include <cstring>

#include "platform/forms/ListControls.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace dayloom {

namespace {
// Variable pitch, roman family.
constexpr std::uint8_t kVariableRoman = 18;

std::unique_ptr<forms::FontCatalog>& catalog() {
  static std::unique_ptr<forms::FontCatalog> c;
  return c;
}
}  // namespace

int EnumFontFamProc(const forms::LOGFONTA& logFont, const forms::TEXTMETRICA&, int fontType, void* comboBox) {
  vb::resumeNext([&] {
    if (fontType != forms::TRUETYPE_FONTTYPE || logFont.lfPitchAndFamily == kVariableRoman) return;
    // The face name is a fixed array that may lack a closing zero, so the array's size bounds the
    // length.
    const std::string face(logFont.lfFaceName, strnlen(logFont.lfFaceName, sizeof logFont.lfFaceName));
    if (face.find('@') != std::string::npos) return;
    static_cast<forms::ComboBox*>(comboBox)->addItem(vb::Trim(face));
  });
  return 1;
}

const forms::FontCatalog& dialogFontCatalog() {
  if (!catalog()) catalog() = std::make_unique<forms::FontCatalog>();
  return *catalog();
}

// Replacing the catalog destroys the old one, so references taken earlier from dialogFontCatalog()
// end here.
void setDialogFontFolders(std::vector<std::filesystem::path> folders) {
  catalog() = folders.empty() ? nullptr : std::make_unique<forms::FontCatalog>(std::move(folders));
}

}  // namespace dayloom
