// OK of the iCal feeds dialog: the shown rows are checked first (an address in each, a usable one in
// each active row, no two equal names), then every row 0 to 19 is stored from its controls, and the
// rows beyond the shown ones that have no address are switched off, all as one change. A refusal or
// a failure writes nothing and keeps the dialog open.
#include <set>

#include "addin/dialogs/FormGoogleICAL.h"
#include "addin/dialogs/FormGoogleICAL_Internal.h"
#include "addin/dialogs/Limits.h"
#include "addin/dialogs/SettingsBatch.h"
#include "addin/shared/GoodAnyProject_Text.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Strings.h"

namespace dayloom {

using namespace googleical;

namespace {

int say(const std::string& english, const std::string& spanish) {
  return MsgBoxLang(vb::Variant(TranslateText(english, spanish)), forms::vbInformation, vb::Variant("Dayloom"));
}

// The loop variable is unsigned so that the bytes of accented letters, 0x80 and up, cannot turn
// negative and pass for values below 0x20. Tab (0x09), line feed (0x0A) and DEL (0x7F) do count.
bool hasControlCharacter(const std::string& text) {
  for (const unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

}  // namespace

// Blank text passes here; checkRows() turns blank addresses away before it asks. "http", ":\" and
// "\\" may stand anywhere in the text, so "C:\cal\home.ics" passes on its ":\" while a bare
// "home.ics" fails every test. Only the form of the text is judged; nothing is opened or fetched.
bool FormGoogleICAL::isValidICAL(const std::string& text) {
  const std::string lower = vb::LCase(text);
  if (vb::Trim(lower).empty()) return true;
  if (vb::InStr(lower, "http") > 0 || vb::InStr(lower, ":\\") > 0 || vb::InStr(lower, "\\\\") > 0) return true;
  // The webcal schemes are fetched as https.
  const std::string trimmed = vb::Trim(lower);
  return trimmed.rfind("webcal://", 0) == 0 || trimmed.rfind("webcals://", 0) == 0;
}

// A given control is marked alone; a null one stands for the whole row and marks its name, address
// and prefix boxes.
void FormGoogleICAL::markBadEntry(int row, forms::Control* control) {
  if (control) {
    control->setBackColor(kMarkYellow);
    return;
  }
  for (forms::TextBox* t : {&TextGoogCalName(row), &Text_URL_or_Filename(row), &Prefix(row)}) t->setBackColor(kMarkYellow);
}

// Stops at the first refusal, so one click on OK shows at most one of these messages. A missing
// address, control characters and excess length are refused in every shown row, ticked or not,
// while the form of the address matters only in ticked rows. Rows from rowCount_ on are not looked
// at.
bool FormGoogleICAL::checkRows() {
  std::set<std::string> names;
  for (int r = 0; r < rowCount_; ++r) {
    forms::TextBox& address = Text_URL_or_Filename(r);
    const std::string trimmed = vb::Trim(address.text());
    if (trimmed.empty()) {
      markBadEntry(r, &address);
      say("This ICAL web address is required & cannot be left blank.",
          "Esta dirección web de ICAL es requerida y no se puede dejar en blanco.");
      refreshRowState(r);
      return false;
    }
    // Line breaks, tabs and the like, or megabytes, are no address; they would land in the store as
    // they are.
    if (hasControlCharacter(address.text()) || vb::Len(address.text()) > kFeedAddressCharsMax) {
      markBadEntry(r, &address);
      say("This ICAL address is too long or holds characters that cannot be part of an address.\n\nPlease enter a valid ICAL "
          "address (or delete this line item).",
          "Esta dirección de ICAL es demasiado larga o contiene caracteres que no pueden formar parte de una dirección.\n\nPor "
          "favor introduzca una dirección de ICAL válida (o elimine esta linea de artículo).");
      refreshRowState(r);
      return false;
    }
    if (CheckDoImportGoog(r).value() == forms::vbChecked && !isValidICAL(trimmed)) {
      markBadEntry(r, &address);
      say("This ICAL web address is not a valid.\n\nPlease enter a valid ICAL address (or delete this line item). For more info "
          "click 'For instructions click here'.",
          "Esta dirección web de ICAL no es válida.\n\nPor favor introduzca una dirección de ICAL válida (o elimine esta linea de "
          "artículo). Para más información haga clic en 'Clic para instrucciones'.");
      refreshRowState(r);
      return false;
    }
    const std::string name = TextGoogCalName(r).text();
    // insert().second is false when the upper-case name is already in the set, so "School" in row
    // 0 and "SCHOOL" in row 2 collide. Blank names do not enter the set, which lets several rows
    // go unnamed.
    if (!vb::Trim(name).empty() && !names.insert(vb::UCase(name)).second) {
      say("Duplicate Calendar Names entered ('" + name + "').\r\n\r\nPlease enter Unique Calendar Names or leave the name blank.",
          "Nombres duplicados de calendarios han sido introducidos ('" + name +
              "').\r\n\r\nPor favor introduzca nombres de calendarios unicos o deje el nombre en blanco");
      return false;
    }
  }
  return true;
}

// Writes and removals gather in the batch and commit() is the one step that stores them, so an
// exception halfway through the controls leaves the stored rows as they were. The host letter sits
// between the name and the row suffix in each key; code that reads these settings has to build the
// keys in the same order.
void FormGoogleICAL::okClicked() {
  const std::string letter = hostLetter();
  SettingsBatch batch;
  const auto refuse = [&](const std::exception& e, const char* where) {
    ReportError(describe(e), where);
    vb::resumeNext([&] {
      MsgBoxLang(vb::Variant(TranslateText("The calendar setup could not be saved, nothing was changed:",
                                           "No se pudo guardar la configuración de calendarios, no se cambió nada:",
                                           "Não foi possível salvar a configuração dos calendários, nada foi alterado:") +
                             "\n" + describe(e)),
                 forms::vbExclamation, vb::Variant("Dayloom"));
    });
  };
  try {
    if (!checkRows()) return;
  } catch (const std::exception& e) {
    refuse(e, "googical CommandOK");
    return;
  }
  try {
    // Every row, shown or not, from its controls.
    for (forms::Control* c : controls()) {
      const std::string mark = kindMark(*c);
      if (mark.empty()) continue;
      // A negative index is taken as row 0 when the row's other controls are looked up, while
      // rowSuffix gets the index unchanged.
      const int row = std::max(0, c->index());
      const std::string suffix = rowSuffix(c->index());
      if (mark == "T") {
        batch.write(kGoogleICALSection, c->name() + letter + suffix, static_cast<forms::TextBox&>(*c).text());
      } else if (mark == "O" || mark == "L") {
        batch.write(kGoogleICALSection, c->name() + letter + suffix,
                    boolTo01Text(vb::Variant(static_cast<forms::CheckBox&>(*c).value() == forms::vbChecked)));
      } else if (mark == "B") {
        const std::string note = ColorFill(row).tag();
        // An empty tag, or one that is not a number, counts as 0 and leaves the decision to the
        // colour itself. The fill is stored as "-1" when the tag says so or the back colour is the
        // window background. Other colours go through a signed 32-bit number, so the system colour
        // 0x8000000F is stored as "-2147483633".
        const long noted = note.empty() ? 0 : SettingLong(note).value_or(0);
        const forms::OleColor back = c->backColor();
        batch.write(kGoogleICALSection, "ColorFill" + letter + suffix,
                    noted == -1 || back == forms::vbWindowBackground ? std::string("-1")
                                                             : std::to_string(static_cast<std::int32_t>(back)));
      } else if (mark == "APT") {
        const std::string note = ColorText(row).tag();
        const long noted = note.empty() ? 0 : SettingLong(note).value_or(0);
        const forms::OleColor fore = c->foreColor();
        // Unlike the fill, a default text colour is stored by removing its key. Merely skipping
        // the write would leave a colour saved earlier in force.
        if (noted == -1 || fore == forms::vbWindowText) batch.remove(kGoogleICALSection, "ColorText" + letter + suffix);
        else batch.write(kGoogleICALSection, "ColorText" + letter + suffix, std::to_string(static_cast<std::int32_t>(fore)));
        batch.write(kGoogleICALSection, "Italic" + letter + suffix, boolTo01Text(vb::Variant(c->font().italic())));
      } else if (mark == "TIME") {
        batch.write(kGoogleICALSection, "LabelBoldBack" + letter + suffix, LabelBoldBack(row).tag());
      }
    }
    // Rows beyond the shown ones go off, unless they still hold an address the user never saw.
    const int most = std::min<int>(MaxCalendarFeeds(), kDesignRows);
    // With 3 shown rows and most at 10, r runs from 3 to 9; once the shown rows reach most, the
    // loop does nothing.
    for (int r = rowCount_; r < most; ++r)
      if (vb::Trim(Text_URL_or_Filename(r).text()).empty())
        batch.write(kGoogleICALSection, "CheckDoImportGoog" + letter + rowSuffix(r), "0");
  } catch (const std::exception& e) {
    refuse(e, "FormGoogleICAL OK_CLick");
    return;
  }
  // A failed commit leaves the dialog open and OKClicked untouched. On success the flag is set
  // before hide(), so it already holds when the dialog disappears.
  if (!batch.commit(kFormName)) return;
  OKClicked = true;
  hide();
}

}  // namespace dayloom
