// The import dialog's nine range boxes: their checks, the picker behind each "Select..." button,
// and how a box shows and drops its placeholder.
#include "addin/dialogs/FormImportFrom.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/excel/Application.h"
#include "platform/excel/Worksheet.h"
#include "platform/forms/Color.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace dayloom {

namespace {


// One prompt in the three languages, given to TranslateText when a "Select..." button is clicked.
struct Prompt {
  const char* english;
  const char* spanish;
  const char* portuguese;
};
// Indexed like rangeBoxes and kImportColumns, so a reordered column must be moved here too. An
// entry left out would compile and leave null pointers.
const Prompt kPrompts[kImportColumnCount] = {
    {"Select the range containing the Subject", "Seleccione el rango que contenga el asunto",
     "Selecione o intervalo que cont\xc3\xa9m o t\xc3\xb3pico"},
    {"Select the range containing the Start Date", "Seleccione el rango que contiene la fecha de inicio",
     "Selecione o intervalo que cont\xc3\xa9m a data de in\xc3\xad" "cio"},
    {"Select the range containing the Start Time", "Seleccione el rango que contenga la hora inicial",
     "Selecione o intervalo que cont\xc3\xa9m a hora de in\xc3\xad" "cio"},
    {"Select the range containing the End Date", "Seleccione el rango que contiene la fecha final",
     "Selecione o intervalo que cont\xc3\xa9m a data de fim"},
    {"Select the range containing the End Time", "Seleccione el rango que contenga la hora final",
     "Selecione o intervalo que cont\xc3\xa9m a hora do fim"},
    {"Select the range containing the long description", "Seleccione el rango que contiene la descripcion larga",
     "Selecione o intervalo que cont\xc3\xa9m a descri\xc3\xa7\xc3\xa3o longa"},
    {"Select the range containing the Location", "Seleccione el rango que contenga la ubicacion",
     "Selecione o intervalo que cont\xc3\xa9m a localiza\xc3\xa7\xc3\xa3o"},
    {"Select the range containing the Background Color", "Seleccione el rango que contiene el color de fondo",
     "Selecione o intervalo que cont\xc3\xa9m a cor de fundo"},
    {"Select the range containing the Text Color", "Seleccione el rango que contenga el color del texto",
     "Selecione o intervalo que cont\xc3\xa9m a cor do texto"},
};

}  // namespace

// Needs rangeBoxes and selectButtons filled, since both are dereferenced at once. The handlers
// keep a reference to the box itself, not to the loop's index, so they remain valid after the
// loop.
void FormImportFrom::wireRangeBoxes() {
  for (std::size_t k = 0; k < kImportColumnCount; ++k) {
    forms::TextBox& box = *rangeBoxes[k];
    // The placeholder is real text in the box, so it is removed on entry; otherwise the user would
    // type into it.
    box.GotFocus = [&box] {
      vb::resumeNext([&] {
        if (isRangePlaceholder(box.text())) box.setText("");
      });
    };
    // An optional box left empty gets its placeholder back. A required one stays empty and is
    // refused by validateRanges. Leaving the end time or location box also redraws the sample,
    // which shows those parts of a range import only when their boxes are filled.
    if (!kImportColumns[k].required) {
      const bool redraws = &box == &TextRange_End || &box == &TextRange_Location;
      box.LostFocus = [this, &box, redraws] {
        vb::resumeNext([&] {
          if (vb::Trim(box.text()).empty()) box.setText(placeholderFor(false, GetUILanguage()));
          if (redraws) updatePreview();
        });
      };
    }
    box.Change = [this, &box] { styleRangeBox(box); };
    const Prompt& prompt = kPrompts[k];
    // The prompt is copied into the handler, and its language is chosen at the click, not when the
    // buttons are wired.
    selectButtons[k]->Click = [this, &box, prompt] {
      selectRangeForBox(TranslateText(prompt.english, prompt.spanish, prompt.portuguese, ""), box);
    };
  }
}

bool FormImportFrom::checkRangeText(const std::string& rangeText, bool allowEmpty, long& rowCount) const {
  try {
    // Returns before rowCount is reset. validateRanges starts its counts at 0, so an optional
    // column that was not given keeps 0 and can be told from a range with rows.
    if (allowEmpty && (vb::Trim(rangeText).empty() || isRangePlaceholder(rangeText))) return true;
    rowCount = 0;
    // Reached with a placeholder when the box is required: the text stands for "nothing entered"
    // and must not be resolved as a range.
    if (isRangePlaceholder(rangeText)) return false;
    excel::Application* xl = excelApp();
    if (!xl) return false;
    // An unresolved text leaves rowCount at 0, which makes the result false, the same as for a
    // range without rows.
    if (const auto range = resolveImportRange(*xl, rangeText)) rowCount = range->RowsCount();
    return rowCount != 0;
  } catch (const std::exception&) {
    return false;
  }
}

// Works in two passes: first each box must hold a usable range or, if optional, nothing; then the
// row counts must agree. Both stop at the first failure, so the user sees one message at a time.
bool FormImportFrom::validateRanges() {
  std::array<long, kImportColumnCount> rows{};
  for (std::size_t k = 0; k < kImportColumnCount; ++k) {
    if (checkRangeText(rangeBoxes[k]->text(), !kImportColumns[k].required, rows[k])) continue;
    // The highlight lasts until the box's text changes, when styleRangeBox restores the normal
    // background. A failure here does not suppress the message.
    vb::resumeNext([&] { rangeBoxes[k]->setBackColor(kInvalidRangeColor); });
    vb::resumeNext([&] {
      MsgBoxLang(vb::Variant(vb::Array::of({vb::Variant("Invalid Range found."), vb::Variant("Rango inv\xc3\xa1lido encontrado."),
                                            vb::Variant(""), vb::Variant("")})),
                 forms::vbInformation, vb::Variant("Dayloom"));
    });
    return false;
  }
  // The subject's count is the measure and 0 means not given. Counts of 10, 10, 0 and 12 pass the
  // second and third columns and fail at the fourth.
  for (std::size_t k = 1; k < kImportColumnCount; ++k) {
    if (rows[k] == 0 || rows[k] == rows[0]) continue;
    vb::resumeNext([&] {
      MsgBoxLang(vb::Variant(vb::Array::of({vb::Variant("All ranges must have the same number of rows!"),
                                            vb::Variant("Todos los rangos deben tener el mismo n\xc3\xbamero de filas!"),
                                            vb::Variant(""), vb::Variant("")})),
                 forms::vbExclamation, vb::Variant("Dayloom"));
    });
    return false;
  }
  return true;
}

// Runs on each change of the box: placeholders are grey, other text is normal. A change also
// selects the range option, except while the dialog is initializing or translating, when the
// stored choice of source would be overwritten.
void FormImportFrom::styleRangeBox(forms::TextBox& box) {
  vb::resumeNext([&] {
    box.setForeColor(isRangePlaceholder(box.text()) ? forms::vbGrayText : forms::vbWindowText);
    box.setBackColor(forms::vbWindowBackground);
    if (!isInitializing_ && !translating_) OptionFromRange.setValue(true);
  });
}

// The dialog is modal and would block the workbook, so it hides while Excel asks for the range and
// is shown again afterwards, also when the picking failed. Without a picked range the box keeps
// its text.
void FormImportFrom::selectRangeForBox(const std::string& prompt, forms::TextBox& box) {
  std::optional<excel::Range> picked;
  vb::resumeNext([&] { hide(); });
  vb::resumeNext([&] {
    std::string defaultText;
    long rows = 0;
    // The present text is offered as the starting reference only if it resolves, with the "=" of a
    // formula in front. Passing false for allowEmpty keeps a placeholder from being offered.
    if (checkRangeText(box.text(), false, rows)) defaultText = "=" + box.text();
    excel::Application* xl = excelApp();
    if (!xl) return;
    picked = xl->InputBoxRange(prompt, TranslateText("Select Range", "Seleccionar Rango", "Selecione o intervalo", ""),
                               defaultText);
  });
  // The sheet name is quoted even where it need not be, so names with spaces work. A sheet called
  // Team's plan gives 'Team''s plan'!$A$2:$A$9.
  try {
    // A quote inside the sheet's name is doubled, as a reference writes it.
    if (picked) box.setText("'" + vb::Replace(picked->Parent().Name(), "'", "''") + "'!" + picked->Address());
    show(forms::vbModal);
  } catch (const std::exception& e) {
    if (IsDeveloperRun()) {
      const auto* vbError = dynamic_cast<const vb::Error*>(&e);
      vb::resumeNext([&] { MsgBoxLang(vb::Variant(vbError ? vbError->description() : std::string(e.what()))); });
    }
  }
}

}  // namespace dayloom
