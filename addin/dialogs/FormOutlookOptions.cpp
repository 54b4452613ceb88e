/*
 * Lets the user tick the Outlook calendars to import and set data options and a format for each.
 * The caller runs init with the host first; loading then lists the calendars through Outlook
 * automation, restores the stored ticks and creates settings_, which moves one calendar's options
 * at a time between the controls and its cache. Highlighting another calendar caches the controls,
 * then loads the new one. OK gathers the cached options and the ticks in one batch and sets okFlag
 * if it is committed. The Tags of the format images hold the current bold, italic and colour
 * choices, and isBusy_ keeps handlers quiet while code changes the controls.
 */
#include "addin/dialogs/FormOutlookOptions.h"

#include <memory>
#include <vector>

#include "addin/dialogs/ColorPopup.h"
#include "addin/dialogs/DialogHost.h"
#include "addin/dialogs/SettingsBatch.h"
#include "addin/entry/LibraryPictures.h"
#include "addin/shared/ClassKeyState.h"
#include "addin/shared/DayloSpecific_ExcelFns_Outlook.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Globals_EntryText.h"
#include "addin/shared/Globals_Version.h"
#include "addin/shared/GoodAnyProject_Office.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/com/Creation.h"
#include "platform/com/Dispatch.h"
#include "platform/forms/Constants.h"
#include "platform/forms/StdFont.h"
#include "platform/vb/Collection.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"
#include "platform/win/ShellExecute.h"
#include "platform/win/Windows.h"

namespace dayloom {

namespace {

// An OLE colour has red in its lowest byte: 0xFF2904 is red 4, green 41, blue 255.
constexpr forms::OleColor kLinkBlue = 0xFF2904;
// The high bit marks a system colour, here number 5, the window background. It is held as a signed
// value because it is written to a Tag in decimal and read back by CLng, which is signed:
// -2147483643.
constexpr std::int32_t kWindowBackground = static_cast<std::int32_t>(0x80000005u);
constexpr std::int32_t kWindowText = static_cast<std::int32_t>(0x80000008u);
constexpr double kLocationShift = 370;  // the sample moves left to make room for the location
constexpr int kHandPointer = 99;

using V = vb::Variant;

// Outlook and Word are called by member name at run time, so the code needs no type library and an
// absent member shows up as a run-time error.
V callOf(const V& object, const char* member, std::vector<V> args = {}) {
  return com::CallByName(object, member, com::CallType::Method, std::move(args));
}
V getOf(const V& object, const char* member) { return com::CallByName(object, member, com::CallType::Get); }

// An error raised with a number but no description gets the standard text for that number, so the
// log and the message don't end empty.
std::string describe(const std::exception& e) {
  if (const auto* vbError = dynamic_cast<const vb::Error*>(&e)) {
    return vbError->description().empty() ? vb::errorText(vbError->number()) : vbError->description();
  }
  return e.what();
}

// The Tags are written here as digits, but the reading code also accepts the word, in any letter
// case.
bool isOneOrTrue(const std::string& value) { return value == "1" || vb::UCase(value) == "TRUE"; }

// Going through a signed 32-bit value keeps the bits of a system colour: "-2147483643" comes back
// as 0x80000005. Text that is no number makes CLng raise an error, so showSample calls this inside
// vb::resumeNext.
forms::OleColor colourOf(const std::string& text) {
  return static_cast<forms::OleColor>(static_cast<std::int32_t>(vb::CLng(V(text))));
}

}  // namespace

// Each child is given the address of its frame. Members are initialised in the order the class
// declares them, whatever the order of this list, so a frame has to be declared before the
// controls on it.
FormOutlookOptions::FormOutlookOptions()
    : Frame3(add<forms::Frame>("Frame3")),
      List1(add<forms::ListBox>("List1", &Frame3)),
      Label2(add<forms::Label>("Label2", &Frame3)),
      FrameOptions(add<forms::Frame>("FrameOptions")),
      ShowEndTime(add<forms::CheckBox>("ShowEndTime", &FrameOptions)),
      IncludeLocation(add<forms::CheckBox>("IncludeLocation", &FrameOptions)),
      CheckImportLongDesc(add<forms::CheckBox>("CheckImportLongDesc", &FrameOptions)),
      CheckIncludeOutLookHols(add<forms::CheckBox>("CheckIncludeOutLookHols", &FrameOptions)),
      CheckShowAddData(add<forms::CheckBox>("CheckShowAddData", &FrameOptions)),
      LabelPrefix(add<forms::Label>("LabelPrefix", &FrameOptions)),
      Prefix(add<forms::TextBox>("Prefix", &FrameOptions)),
      FrameFormat(add<forms::Frame>("FrameFormat")),
      LabelBoldBack(add<forms::Image>("LabelBoldBack", &FrameFormat)),
      Italic(add<forms::Image>("Italic", &FrameFormat)),
      ColorFill(add<forms::Image>("ColorFill", &FrameFormat)),
      ColorText(add<forms::Image>("ColorText", &FrameFormat)),
      CheckUseCatColors(add<forms::CheckBox>("CheckUseCatColors", &FrameFormat)),
      CheckImportMethod(add<forms::CheckBox>("CheckImportMethod", &FrameFormat)),
      LabelName(add<forms::Label>("LabelName", &FrameFormat)),
      LabelSample(add<forms::Label>("LabelSample", &FrameFormat)),
      LabelSampleTime(add<forms::Label>("LabelSampleTime", &FrameFormat)),
      LabelSampleTxt(add<forms::Label>("LabelSampleTxt", &FrameFormat)),
      BoldON(add<forms::CommandButton>("BoldON", &FrameFormat)),
      BoldOff(add<forms::CommandButton>("BoldOff", &FrameFormat)),
      ItalicOn(add<forms::CommandButton>("ItalicOn", &FrameFormat)),
      ItalicOff(add<forms::CommandButton>("ItalicOff", &FrameFormat)),
      BoldONTimes(add<forms::Image>("BoldONTimes")),
      CommandOK(add<forms::CommandButton>("CommandOK")),
      CommandCancel(add<forms::CommandButton>("CommandCancel")),
      LabelInstr(add<forms::Label>("LabelInstr")) {
  // Comes before the handlers are attached, because layOut ticks boxes: with its handler in place,
  // ticking CheckUseCatColors would already open a message.
  layOut();
  Load = [this] { formLoad(); };
  List1.Click = [this] { highlightChanged(); };
  ShowEndTime.Click = [this] { showSample(); };
  IncludeLocation.Click = [this] { showSample(); };
  Prefix.Change = [this] { showSample(); };
  CheckImportLongDesc.Click = [this] {
    // The note appears when the user ticks the box, at most once for each dialog object. Ticks set
    // while options are loading are ignored and don't use up that one time.
    if (CheckImportLongDesc.value() != forms::vbChecked || isBusy_ || longDescNoteShown_) return;
    longDescNoteShown_ = true;
    if (isExcel)
      note("Upon Dayloom accessing this data, Microsoft Outlook may prompt you to confirm access.\n\nThis data is only available when "
           "running a Schedule, Agenda or Spreadsheet Table.",
           "Cuando Dayloom acceda a esta data, Microsoft Outlook puede pedirle que confirme el acceso.\n\nEsta data solo estará "
           "disponible cuando se ejecute el Horario, la Agenda o la Hoja de Cálculo.",
           "Quando Dayloom é acessando esses dados, o Microsoft Outlook pode pedir-lhe para confirmar o acesso.\n\nEsta única de "
           "dados estará disponível quando executando a agenda, Agenda ou folha de cálculo.");
    else
      note("Upon Dayloom accessing this data, Microsoft Outlook will prompt you to confirm access.\n\nThis data is only available when "
           "running a Schedule or Agenda.",
           "Cuando Dayloom acceda a esta data, Microsoft Outlook le pedirá que confirme acceso.\n\nEsta data solo estará disponible "
           "cuando se ejecute el Horario o la Agenda.",
           "Quando Dayloom acessando esses dados, o Microsoft Outlook irá pedir-lhe para confirmar o acesso.\n\nEsta única de dados "
           "estará disponível quando executar a agenda ou calendário.");
  };
  CheckImportMethod.Click = [this] {
    // Unticking, or a tick that comes from loading a calendar's options, stays silent.
    if (CheckImportMethod.value() != forms::vbChecked || isBusy_) return;
    note("You should only choose this option if some appointments are missing on the generated calendar."
         "Turning this on will result in much slower Calendar generation.",
         "Solo debería escoger esta opción si algunas citas no aparecen en el calendario generado."
         "Habilitando esta opción resultará en una generación de calendario mucho más lenta.",
         "Você somente deve escolher esta opção se algumas citações não aparecem no calendário gerado."
         "Ativar esta opção irá resultar em uma geração muito mais lenta do calendário.");
  };
  CheckShowAddData.Click = [this] {
    if (CheckShowAddData.value() != forms::vbChecked || isBusy_) return;
    note("This data is only available for layouts: 'Spreadsheet Table' and 'Gantt'.",
         "Esta data solo está disponible para diseños: 'Hojas de Cálculo' y 'Gantt'.",
         "Os únicos dados disponíveis para projetos: 'Planilha' e 'Gantt'.");
  };
  // Also while the dialog loads a calendar's options: the user learns what the ticked box means.
  CheckUseCatColors.Click = [this] {
    if (CheckUseCatColors.value() == forms::vbChecked) categoryColoursNote();
  };
  // The click steps from off to time only, then to bold throughout, then to off: "0" gives "2",
  // "2" gives "1" and "1" gives "0". The Tag must change before the two calls, as both read it.
  LabelBoldBack.Click = [this] {
    const std::string tag = vb::UCase(LabelBoldBack.tag());
    if (tag == "0" || tag == "FALSE") LabelBoldBack.setTag("2");
    else if (tag == "1" || tag == "TRUE") LabelBoldBack.setTag("0");
    else LabelBoldBack.setTag("1");
    showBoldPicture();
    showSample();
  };
  // Writes "0" or "1" whichever form the old Tag had, so a loaded "True" becomes "0" at the first
  // click.
  Italic.Click = [this] {
    Italic.setTag(isOneOrTrue(Italic.tag()) ? "0" : "1");
    showItalicPicture();
    showSample();
  };
  ColorFill.Click = [this] { pickColor(ColorFill, true); };
  ColorText.Click = [this] { pickColor(ColorText, false); };
  CommandOK.Click = [this] { okClicked(); };
  // The dialog is hidden, not unloaded, so the caller can still read okFlag. Changes cached in
  // settings_ are not written on this path.
  CommandCancel.Click = [this] {
    okFlag = false;
    hide();
  };
  LabelInstr.Click = [this] {
    const std::string path = TranslateText("/help/outlook_calendar_options.htm", "/ayuda/opciones_outlook_calendar.htm",
                                           "/ayuda/opciones_outlook_calendar.htm");
    vb::resumeNext([&] { win::ShellExecute(hWnd(), "", std::string(DefaultSiteAddress) + path + "?s=f", "", "", win::SW_SHOWNORMAL); });
  };
}

FormOutlookOptions::~FormOutlookOptions() = default;

void FormOutlookOptions::layOut() {
  setCaption(" Dayloom - Import Outlook Calendar Setup:");
  setWindowClass("FormOutlookOptions");
  setBorderStyle(forms::vbFixedDialog);
  font().assign(forms::StdFont("Tahoma", 8.25));
  move(0, 0, 11805, 6135);
  // The sizes are meant for the client area. The first move makes the window that large outside;
  // this one adds what the border and title take. If 11805 outside leaves 11685 inside, the new
  // width is 23610 - 11685 = 11925, which leaves 11805 inside.
  move(0, 0, 2 * 11805 - scaleWidth(), 2 * 6135 - scaleHeight());

  Frame3.setCaption("Calendars to Import:");
  Frame3.move(120, 180, 5895, 5100);
  Label2.setCaption("List of available calendars.  All selected will be merged onto one.");
  Label2.setWordWrap(true);
  Label2.move(120, 300, 5655, 435);
  List1.setStyle(forms::vbListBoxCheckbox);
  List1.setToolTipText("Click Calendars to import");
  List1.move(120, 780, 5655, 4155);

  FrameOptions.setCaption("Selected Calendar Data Options:");
  FrameOptions.move(6180, 180, 5595, 2640);
  const struct {
    forms::CheckBox* box;
    const char* caption;
    double left, top, width;
  } boxes[] = {{&ShowEndTime, "Show End Time", 240, 360, 2535},
               {&IncludeLocation, "Show Location", 2880, 360, 2535},
               {&CheckImportLongDesc, "Show Long Description (Schedule and Agenda only)", 240, 780, 5235},
               {&CheckIncludeOutLookHols, "Show Holidays as listed in Outlook", 240, 1200, 5235},
               {&CheckShowAddData, "Show additional data:  Category, Attendees, Billing info..", 240, 1620, 5235}};
  for (const auto& b : boxes) {
    b.box->setCaption(b.caption);
    b.box->move(b.left, b.top, b.width, 255);
  }
  // These ticks are starting values; LoadDefaults replaces them with the highlighted calendar's
  // options.
  IncludeLocation.setValue(forms::vbChecked);
  CheckIncludeOutLookHols.setValue(forms::vbChecked);
  CheckImportLongDesc.setToolTipText(" For Schedule and Agenda only");
  CheckShowAddData.setToolTipText("Category, Billing Info, Attendees, ...This data is only available for some layouts.");
  LabelPrefix.setCaption("Prefix (Opt.):");
  LabelPrefix.move(240, 2100, 1215, 255);
  Prefix.setMaxLength(5);
  Prefix.setToolTipText(
      "Text to appear before each such calendar entry.  Useful for distinguishing between many calendars.  5 Character limit.");
  Prefix.move(1500, 2040, 975, 315);

  FrameFormat.setCaption("Selected Calendar Format:");
  FrameFormat.move(6180, 2940, 5595, 2340);
  LabelBoldBack.setToolTipText("Bold: Off / Time Only / On ");
  LabelBoldBack.move(240, 360, 405, 375);
  Italic.setToolTipText("Italic: On/Off");
  Italic.move(720, 360, 405, 375);
  ColorFill.setToolTipText("Select Background Color");
  ColorFill.setPicture(LibraryFormPicture("FormatFillColor.gif"));
  ColorFill.move(1260, 352, 555, 390);
  ColorText.setToolTipText("Select Text Color");
  ColorText.setPicture(LibraryFormPicture("FormatFontColor.gif"));
  ColorText.move(1920, 352, 555, 390);
  CheckUseCatColors.setCaption("Use Outlook Category Colors (when set in Outlook)");
  CheckUseCatColors.setToolTipText("This is available for primary Calendars only (not supported for shared Calendars).");
  CheckUseCatColors.setValue(forms::vbChecked);
  CheckUseCatColors.move(240, 840, 5235, 420);  // room for a second line in Spanish and Portuguese
  CheckImportMethod.setCaption("Import All Explicitly ");
  // Hidden and placed beyond the frame's width of 5595. formLoad moves it into view and shows it
  // when Ctrl and Shift are held.
  CheckImportMethod.setVisible(false);
  CheckImportMethod.move(9720, 660, 2535, 255);
  LabelName.setCaption("Sample:");
  LabelName.move(240, 1500, 855, 255);
  // The defaults, so that a stored colour that is no number leaves the default in the sample (and so
  // in what OK stores).
  LabelSample.setBackColor(16777164);
  LabelSample.move(1140, 1380, 4215, 495);
  LabelSampleTxt.setForeColor(static_cast<forms::OleColor>(kWindowText));
  LabelSampleTime.setForeColor(static_cast<forms::OleColor>(kWindowText));
  // Right-justified so that the time ends where the text begins: 1500 + 1215 = 2715, the left edge
  // of LabelSampleTxt. A changed width must keep the two in step.
  LabelSampleTime.setAlignment(forms::vbRightJustify);
  LabelSampleTime.move(1500, 1500, 1215, 255);
  LabelSampleTxt.setCaption(" Meeting");
  LabelSampleTxt.move(2715, 1500, 2595, 255);

  const struct {
    forms::CommandButton* button;
    const char* file;
    const char* tip;
  } states[] = {{&BoldON, "FormatBoldOn.gif", "Bold ON / OFF"},
                {&BoldOff, "FormatBoldOff.gif", "Bold Time Only / ON / OFF "},
                {&ItalicOn, "FormatItalicOn.gif", "Select Text Color"},
                {&ItalicOff, "FormatItalicOff.gif", "Select Text Color"}};
  // These buttons serve as stores for the pictures that showBoldPicture and showItalicPicture copy
  // to the visible images. They are out of sight, so they must not be tab stops either, or the
  // focus would seem to vanish.
  for (int i = 0; i < 4; ++i) {
    states[i].button->setStyle(1);
    states[i].button->setPicture(LibraryFormPicture(states[i].file));
    states[i].button->setToolTipText(states[i].tip);
    states[i].button->move(600.0 * i, 3000, 405, 375);  // below the frame's visible area
    states[i].button->setTabStop(false);
  }
  // The same kind of store, placed on the form itself: 7000 lies below the client height of 6135.
  BoldONTimes.setPicture(LibraryFormPicture("FormatBoldTime.gif"));
  BoldONTimes.move(0, 7000, 405, 375);

  CommandOK.setCaption("OK");
  CommandOK.setDefault(true);
  CommandOK.move(6960, 5520, 1995, 435);
  CommandCancel.setCaption("Cancel");
  CommandCancel.setCancel(true);
  CommandCancel.move(9300, 5520, 1995, 435);
  LabelInstr.setCaption("For help or more info click here");
  LabelInstr.setForeColor(kLinkBlue);
  LabelInstr.setMousePointer(kHandPointer);
  LabelInstr.move(240, 5580, 4575, 255);

  // The Tags have to agree with the look set above: bold and italic off, and the two colours equal
  // to those of the sample. showSample colours the sample texts from these Tags.
  LabelBoldBack.setTag("0");
  Italic.setTag("0");
  ColorFill.setTag("16777164");
  ColorText.setTag(std::to_string(kWindowText));
}

// Must run before the dialog loads, since loading uses isExcel and host_. isExcel is set before
// hostVersion is asked, because it decides how the version is read. Below version 12 the
// additional data and category colour boxes are hidden.
void FormOutlookOptions::init(const vb::Variant& hostApp) {
  isExcel = hostIsExcel(hostApp);
  host_ = hostApp;
  if (hostVersion() < 12) {
    CheckShowAddData.setVisible(false);
    CheckUseCatColors.setVisible(false);
  }
}

int FormOutlookOptions::hostVersion() const {
  if (isExcel) return hostExcelVersion(host_);
  int version = 0;
  // Word gives its version as text, of which the first two characters are enough: "16.0" gives 16,
  // and "9.0" gives "9.", which Val reads as 9.
  const bool read = vb::resumeNext([&] { version = static_cast<int>(vb::Val(vb::Left(vb::CStr(getOf(host_, "Version")), 2))); });
  // A version that could not be read from the host object is taken from GetWordVersion instead.
  return read ? version : static_cast<int>(GetWordVersion());
}

// Fills the list with the default calendar, its subfolders and the shared calendars, in that
// order. Returns false, after telling the user, if an error gets out of the steps: in practice
// when Outlook, its namespace or the default calendar folder cannot be reached. The step number
// goes into the log and the message to show how far it came.
bool FormOutlookOptions::listCalendars() {
  int step = 1;
  List1.clear();
  std::optional<vb::Collection> listed;
  V folder;
  try {
    std::shared_ptr<com::Dispatch> outlook;
    // getOfficeAppObject is tried first, then creation under several program names until one
    // works. Failures up to here are swallowed.
    vb::resumeNext([&] { outlook = getOfficeAppObject("Outlook.Application"); });
    for (const char* progID : {"Outlook.Application", "Outlook.Application.12", "Outlook.Application.14", "Outlook.Application.15"})
      if (!outlook) vb::resumeNext([&] { outlook = com::CreateObject(progID); });
    // The last attempt is made outside vb::resumeNext on purpose: its error reaches the catch
    // below and supplies the reason shown to the user.
    if (!outlook) outlook = com::CreateObject("Outlook.Application");
    const V app(outlook);
    step = 2;
    const V nameSpace = callOf(app, "GetNamespace", {V("MAPI")});
    step = 3;
    bool exchange = false;
    // A property that is absent or cannot be read counts as no Exchange server, and the setting is
    // written either way, so a value from an earlier run does not linger.
    vb::resumeNext([&] { exchange = !vb::CStr(getOf(nameSpace, "ExchangeMailboxServerName")).empty(); });
    WriteSetting(kSettingsApp, kOutlookOptionsSection, "usingOutlook_ExchangeServer", exchange ? "True" : "False");
    step = 4;
    // 9 is Outlook's constant olFolderCalendar, the user's default calendar folder. Without this
    // folder there is nothing to list, so a failure here ends the method.
    folder = callOf(nameSpace, "GetDefaultFolder", {V(9)});
    step = 5;
    std::string name;
    vb::resumeNext([&] { name = vb::CStr(getOf(folder, "Name")); });
    // The default calendar is added first and its name recorded, so a subfolder or shared calendar
    // of the same name is not listed again. If its name cannot be read it is shown as "Calendar",
    // the name formLoad also assumes when no ticks are stored.
    if (!name.empty()) {
      AddUniqueKey(name, listed);
      List1.addItem(name);
    } else {
      List1.addItem("Calendar");
    }
    // From here on a calendar that cannot be read is left out.
    step = 6;
    std::int32_t count = 0;
    V folders;
    vb::resumeNext([&] {
      folders = getOf(folder, "Folders");
      count = vb::CLng(getOf(folders, "Count"));
    });
    // Outlook's collections count from 1. The error handling sits inside the loop, so one
    // unreadable folder costs its own entry and no other; if the count could not be read it is
    // still 0 and the loop does not run.
    for (std::int32_t i = 1; i <= count; ++i)
      vb::resumeNext([&] {
        const std::string sub = vb::CStr(getOf(callOf(folders, "Item", {V(i)}), "Name"));
        if (!sub.empty() && !AddUniqueKey(sub, listed)) List1.addItem(sub);
      });
    step = 7;
    std::string shared;
    vb::resumeNext([&] { shared = GetSharedCalendarUserNames(outlook); });
    step = 8;
    // The names arrive in one text separated by "|". AddUniqueKey answering true keeps a name out
    // of the list.
    if (!shared.empty())
      for (const std::string& piece : vb::SplitToVector(shared, "|"))
        if (!AddUniqueKey(piece, listed)) List1.addItem(piece);
    return true;
  } catch (const std::exception& e) {
    const std::string description = describe(e);
    WriteLog("ERR: Outlook not reached, step " + std::to_string(step) + ": " + description, "FormOutlookOptions");
    const std::string n = std::to_string(step);
    // OK and Cancel answer the question at the end of the message: OK opens the help topic, Cancel
    // just closes it. In both cases the method returns false and formLoad unloads the dialog.
    const int answer = MsgBoxLang(
        V(TranslateText("Unable to access Outlook Calendar or Outlook not setup.\nSystem response: #" + n + "  " + description +
                            "\n\nDayloom Help includes a remedy for this issue, open this Help topic?",
                        "No se pudo acceder al Calendario de Outlook o Outlook no está configurado.\nRespuesta del sistema: #" + n +
                            "  " + description +
                            "\n\nLa Ayuda de Dayloom incluye una solución para este problema, abrir esta sección de ayuda?",
                        "Você não pode acessar o calendário com o Outlook ou o Outlook não está configurado.\nResposta do sistema: #" +
                            n + "  " + description +
                            "\n\nO apoio de Dayloom inclui uma solução para este problema, abrir esta seção de ajuda?")),
        forms::vbInformation + forms::vbOKCancel);
    if (answer == forms::vbOK) {
      const std::string path = TranslateText("/help/index.html?run_excel_outlook_word_as_admin.htm",
                                             "/ayuda/ejecutar_excel_outlook_word_como_admin.htm",
                                             "/ayuda/ejecutar_excel_outlook_word_como_admin.htm");
      vb::resumeNext([&] { win::ShellExecute(0, "", std::string(DefaultSiteAddress) + path, "", "", win::SW_SHOWNORMAL); });
    }
    return false;
  }
}

void FormOutlookOptions::formLoad() {
  // Stays set until the ticks and the first options are in place, so that the Click events they
  // cause don't run highlightChanged or open notes halfway.
  isBusy_ = true;
  // The designed positions are noted before showSample first moves the labels. It works out both
  // places from these values, so repeated calls cannot push the labels further left.
  sampleTextLeft_ = LabelSampleTxt.left();
  sampleTimeLeft_ = LabelSampleTime.left();
  // Without calendars the dialog closes at once. settings_ is still empty then, so okClicked and
  // showSample would do nothing.
  if (!listCalendars()) {
    unload();
    return;
  }
  translateCaptions();
  int step = 0;
  // Loading goes on after a failing statement; each failure is logged with its phase.
  const auto run = [&](auto&& body) {
    try {
      body();
    } catch (const std::exception& e) {
      ReportError(describe(e) + " et:" + std::to_string(step), "FormOutlookOptions_Load");
    }
  };
  step = 10;
  std::vector<std::string> toCheck;
  // The ticked calendars are stored as one text separated by "|", as okClicked writes it. With
  // nothing stored, "Calendar" is the one to tick.
  run([&] { toCheck = vb::SplitToVector(ReadSetting(kSettingsApp, kOutlookOptionsSection, key("List1"), "Calendar"), "|"); });
  step = 15;
  std::string toHighlight;
  run([&] { toHighlight = ReadSetting(kSettingsApp, kOutlookOptionsSection, key("DEF_List1"), List1.text()); });
  step = 20;
  int firstChecked = -1, highlight = -1;
  // Names are compared in upper case, so stored names match whatever their letter case; stored
  // names no longer in the list are passed over. firstChecked follows the stored order, not the
  // list's: for "Team|Calendar" it is the row of Team.
  run([&] {
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(List1.listCount()));
    for (int i = 0; i < List1.listCount(); ++i) entries.push_back(vb::UCase(List1.list(i)));
    const std::string wanted = vb::UCase(toHighlight);
    for (int i = 0; i < List1.listCount(); ++i)
      if (highlight < 0 && entries[static_cast<std::size_t>(i)] == wanted) highlight = i;
    for (const std::string& name : toCheck) {
      const std::string upper = vb::UCase(name);
      for (int i = 0; i < List1.listCount(); ++i)
        if (entries[static_cast<std::size_t>(i)] == upper) {
          List1.setSelected(i, true);
          if (firstChecked < 0) firstChecked = i;
        }
    }
  });
  step = 30;
  // The calendar highlighted last time wins, then the first one ticked. If neither is in the list,
  // the highlight stays where it is.
  run([&] {
    if (highlight >= 0) List1.setListIndex(highlight);
    else if (firstChecked >= 0) List1.setListIndex(firstChecked);
  });
  step = 40;
  // The object must exist before highlightChanged and showSample can work, as both return without
  // it. The highlighted calendar is loaded here already because highlightChanged caches the
  // controls before it loads; otherwise it would take the design values for that calendar's
  // options.
  settings_.emplace();
  run([&] {
    settings_->init(*this, isExcel);
    settings_->LoadDefaults(List1.text());
  });
  step = 50;
  run([&] {
    showBoldPicture();
    showItalicPicture();
  });
  step = 60;
  // Has to be cleared before the call at the end, since highlightChanged returns at once while the
  // flag is set.
  isBusy_ = false;
  // The slow import option is shown only if Ctrl and Shift are both down while the dialog loads.
  vb::resumeNext([&] {
    const ClassKeyState keys;
    if (keys.isCtrlPressed() && keys.isShiftPressed()) {
      CheckImportMethod.move(kRevealedImportMethodLeft, kRevealedImportMethodTop, CheckImportMethod.width(), CheckImportMethod.height());
      CheckImportMethod.setVisible(true);
    }
  });
  // Completes the loading: it puts the calendar's name in the frame captions, draws the sample and
  // enables or disables the options.
  highlightChanged();
}

// English keeps the captions from layOut. This runs before the first calendar is loaded, and the
// captions of the two option frames are missing here because highlightChanged sets them with the
// calendar's name.
void FormOutlookOptions::translateCaptions() {
  const int language = GetUILanguage();
  if (language != UILanguage_Spanish && language != UILanguage_Portuguese) return;
  const bool es = language == UILanguage_Spanish;
  const auto t = [es](const char* spanish, const char* portuguese) { return std::string(es ? spanish : portuguese); };
  setCaption(t("Dayloom - Ajustes para Importar Calendarios de Outlook", "Dayloom - Configurações para importar calendários do Outlook"));
  Frame3.setCaption(t("Calendarios para Importar:", "Calendários para importação:"));
  Label2.setCaption(t("Lista de Calendarios Disponibles. Todos los Seleccionados Serán Unidos en Uno.",
                      "Lista de calendários disponíveis. Todos os selecionados estarão Unidos em um."));
  ShowEndTime.setCaption(t("Mostrar hora de fin", "Mostrar a hora final"));
  IncludeLocation.setCaption(t("Mostrar ubicación", "Mostrar a localização"));
  CheckImportLongDesc.setCaption(t("Mostrar Descripción Larga", "Mostrar descrição longa"));
  CheckImportLongDesc.setToolTipText(t("Solo para Agenda y Horario", "Só para o calendário e agenda"));
  CheckImportMethod.setCaption(t("Importar Todo Explícitamente", "Importar todos explicitamente"));
  CheckIncludeOutLookHols.setCaption(t("Mostrar Dias Feriados como aparecen en Outlook", "Mostrar feriados como eles aparecem no Outlook"));
  CheckShowAddData.setCaption(t("Mostrar Data Adicional", "Mostrar dados adicionais"));
  CheckShowAddData.setToolTipText(
      t("Categoria, Información de Pago, Asistentes...Esta data esta disponible solo en ciertos diseños",
        "Categoria, informações de pagamento, assistente... Estes dados estão disponíveis somente em determinados projetos"));
  LabelPrefix.setCaption(t("Prefijo (Opc.):", "Prefixo (Opc.):"));
  CheckUseCatColors.setCaption(t("Usar Categoria de Colores de Outlook (Si esta habilitado en Outlook)",
                                 "Use a categoria de Outlook de cores (se habilitado no Outlook)"));
  LabelBoldBack.setToolTipText(
      t("Negrita: Deshabilitada/Solo Hora/Habilitada", "Bold (realce): Desativado/Só o tempo/Ativado"));
  Italic.setToolTipText(t("Habilitada/Deshabilitada", "Ativado/desativado"));
  ColorFill.setToolTipText(t("Seleccionar Color de Fondo", "Selecione a cor de fundo"));
  for (forms::Control* c : std::initializer_list<forms::Control*>{&ColorText, &ItalicOff, &ItalicOn})
    c->setToolTipText(t("Seleccionar Color de Texto", "Selecione a cor do texto"));
  LabelName.setCaption(t("Ejemplo", "Exemplo"));
  LabelSampleTxt.setCaption(t("Reunión", "Reunião"));
  LabelInstr.setCaption(t("Para ayuda o más información haga clic aquí", "Para ajuda ou mais informações clique aqui"));
  BoldOff.setToolTipText(t("Negrita Solo Hora/ Habilitada/ Deshabilitada", "Bold (realce) Só o tempo/ Ativado/ Desativado"));
  BoldON.setToolTipText(t("Negrita Habiliatada/Deshabilitada", "Bold (realce) Ativado/Desativado"));
  CommandCancel.setCaption("Cancelar");
}

// Switches the controls to the highlighted calendar. The flag stops the list's handler from
// entering again and keeps most notes closed while LoadDefaults changes the boxes.
void FormOutlookOptions::highlightChanged() {
  if (isBusy_ || !settings_) return;
  isBusy_ = true;
  const std::string name = List1.text();
  FrameOptions.setCaption(TranslateText("Selected Calendar (" + name + ") Data Options:",
                                        "Opciones de Data del Calendario para (" + name + "):",
                                        "As opções de dados do calendário para (" + name + "):"));
  FrameFormat.setCaption(TranslateText("Selected Calendar (" + name + ") Format Options:",
                                       "Opciones de Formato del Calendario para (" + name + "):",
                                       "Opções para o formato do calendário para (" + name + "):"));
  // The order matters: the controls still show the calendar that is being left, and LoadDefaults
  // overwrites them, so its changes must be cached first.
  settings_->CacheSettings();
  settings_->LoadDefaults(name);
  showBoldPicture();
  showItalicPicture();
  showSample();
  // Finds the row of the highlighted name to see whether it is ticked. The comparison is exact, as
  // the name came from the list itself; without a match row 0 is used, which the count test below
  // protects in an empty list.
  int entry = 0;
  for (int i = 0; i < List1.listCount(); ++i)
    if (List1.list(i) == name) {
      entry = i;
      break;
    }
  const bool enabled = List1.listCount() > 0 && List1.selected(entry);
  // Options can be edited only for a ticked calendar, since the others are not imported. An
  // unticked one still shows its values, greyed.
  for (forms::Control* c : std::initializer_list<forms::Control*>{&ShowEndTime, &IncludeLocation, &CheckShowAddData, &CheckUseCatColors,
                                                                  &CheckImportLongDesc, &CheckIncludeOutLookHols, &Prefix, &LabelBoldBack,
                                                                  &Italic, &ColorFill, &ColorText, &LabelSample})
    c->setEnabled(enabled);
  isBusy_ = false;
}

// An empty Tag counts as off. Text outside the known values leaves the present picture in place.
void FormOutlookOptions::showBoldPicture() {
  const std::string tag = vb::UCase(LabelBoldBack.tag());
  if (tag == "TRUE" || tag == "1") LabelBoldBack.setPicture(BoldON.picture());
  else if (tag.empty() || tag == "FALSE" || tag == "0") LabelBoldBack.setPicture(BoldOff.picture());
  else if (tag == "2") LabelBoldBack.setPicture(BoldONTimes.picture());
}

void FormOutlookOptions::showItalicPicture() {
  Italic.setPicture(isOneOrTrue(Italic.tag()) ? ItalicOn.picture() : ItalicOff.picture());
}

void FormOutlookOptions::showSample() {
  if (!settings_) return;  // the design values stand until a calendar is loaded
  std::string font = "Arial Narrow", time = "1p";
  // The font and time format are the ones stored for the form in "FormCommon". If a read fails,
  // the values set above are used.
  vb::resumeNext([&] {
    font = ReadSetting(kSettingsApp, "FormCommon", key("ComboFontName"), "Arial Narrow");
    time = ReadSetting(kSettingsApp, "FormCommon", key("ComboTimeFormat"), "1p");
  });
  std::string timeText = time;
  // The end is made from the start by turning 1 into 2: "1:00p" gives "1:00p-2:00p". A format with
  // "13" needs its own text, because the same replacement would give 23.
  if (ShowEndTime.value() == forms::vbChecked)
    timeText = vb::InStr(time, "13") > 0 ? "13:00-14:00" : time + "-" + vb::Replace(time, "1", "2");
  std::string location;
  if (IncludeLocation.value() == forms::vbChecked) {
    location = TranslateText(" (Room 101)", " (Oficina 101)", " (Escritório 101)");
    // With the location the time goes from 1500 to 1130 and the text from 2715 to 2345. Both move
    // by the same amount, so they stay adjacent.
    LabelSampleTxt.setLeft(sampleTextLeft_ - kLocationShift);
    LabelSampleTime.setLeft(sampleTimeLeft_ - kLocationShift);
  } else {
    LabelSampleTxt.setLeft(sampleTextLeft_);
    LabelSampleTime.setLeft(sampleTimeLeft_);
  }
  LabelSampleTime.setCaption(timeText);
  const std::string entry = TranslateText(" Meeting", " Reunión", " Reunião");
  const std::string prefix = vb::Trim(Prefix.text());
  // The entry already starts with a space, which separates it from the prefix. Prefix "HR" gives "
  // HR Meeting (Room 101)".
  LabelSampleTxt.setCaption(prefix.empty() ? entry + location : " " + prefix + entry + location);
  const std::string bold = vb::UCase(LabelBoldBack.tag());
  const bool italic = isOneOrTrue(Italic.tag());
  // A font or colour the labels cannot take leaves them as they were.
  vb::resumeNext([&] { LabelSampleTxt.font().setName(font); });
  vb::resumeNext([&] { LabelSampleTime.font().setName(font); });
  // "2" makes the time bold and leaves the text normal, as the button's time-only state promises.
  LabelSampleTxt.font().setBold(bold == "1" || bold == "TRUE");
  LabelSampleTime.font().setBold(bold == "1" || bold == "TRUE" || bold == "2");
  LabelSampleTxt.font().setItalic(italic);
  LabelSampleTime.font().setItalic(italic);
  // The Tag is converted before either label is touched, so an unusable colour cannot leave the
  // two with different backgrounds.
  vb::resumeNext([&] {
    const forms::OleColor fill = colourOf(ColorFill.tag());
    LabelSampleTxt.setBackColor(fill);
    LabelSampleTime.setBackColor(fill);
  });
  vb::resumeNext([&] {
    const forms::OleColor text = colourOf(ColorText.tag());
    LabelSampleTxt.setForeColor(text);
    LabelSampleTime.setForeColor(text);
  });
}

// Opens the colour pop-up at the colour the sample shows now, which is valid even if the button's
// Tag holds text that is no number. A choice is put in the Tag, from which showSample colours the
// texts; without a choice the Tag stays as it was.
void FormOutlookOptions::pickColor(forms::Image& button, bool forFill) {
  std::unique_ptr<ColorPopup> popup = createColorPopup(colorPopupClassFor(isExcel, isExcel ? hostExcelVersion(host_) : 0));
  const forms::OleColor current = forFill ? LabelSample.backColor() : LabelSampleTxt.foreColor();
  popup->init(host_, static_cast<std::int32_t>(current));
  // The button's position is relative to FrameFormat, and the frame's to the form, so the three
  // offsets are added.
  placeUnderIcon(*popup, FrameFormat.left() + left() + button.left(), FrameFormat.top() + top() + button.top());
  popup->showOver(this);
  if (popup->success) {
    std::int32_t colour = popup->selectedColor;
    // -1 means no colour. Here it is replaced by the system's window colour, so the Tag gets a
    // number that can be used as a colour directly, such as "-2147483643" for the background.
    if (colour == -1) colour = forFill ? kWindowBackground : kWindowText;
    // LabelSample lies behind the two texts and is not coloured by showSample, so it is set here.
    if (forFill) LabelSample.setBackColor(static_cast<forms::OleColor>(colour));
    else LabelSample.setForeColor(static_cast<forms::OleColor>(colour));
    button.setTag(std::to_string(colour));
  }
  popup->unload();
  showSample();
}

// A message that cannot be shown is ignored, so the handler that asked for it carries on.
void FormOutlookOptions::note(const std::string& english, const std::string& spanish, const std::string& portuguese) {
  vb::resumeNext([&] { MsgBoxLang(V(TranslateText(english, spanish, portuguese)), forms::vbInformation, V("Dayloom")); });
}

// Chooses between two warnings. From version 12 on, the limit is shared calendars; below that, it
// is colours that may not match, and the text names the host and the version found.
void FormOutlookOptions::categoryColoursNote() {
  const int v = isExcel ? hostExcelVersion(host_) : static_cast<int>(GetWordVersion());
  if (v >= 12) {
    note("This option is supported for your primary calendars.\r\n\r\nDepending on your Outlook version and Exchange Server settings, "
         "this option may not be supported for calendars shared with you.",
         "Esta opción esta disponible para sus calendarios primarios.\r\n\r\nDependiendo de su versión de Outlook y sus ajustes del "
         "Servidor de Intercambio, esta opción podría no estar disponible para calendarios compartidos con usted.",
         "Esta opção está disponível para seus calendários primários.\r\n\r\nDependendo da sua versão de configurações do Outlook e do "
         "Exchange Server, esta opção não pode estar disponível para os calendários compartilhados com você.");
    return;
  }
  const std::string n = std::to_string(v);
  if (isExcel)
    note("Dayloom has detected that you are using a older version of Excel (v" + n +
             ").  This feature is fully compatible with new Excel 2007 (version 12) and newer.  In older versions of Excel the "
             "resulting color may not match.",
         "Dayloom ha detectado que usted está usando un versión antigua de Excel (v" + n +
             "). Esta función es totalmente compatible desde el nuevo Excel 2007 (Versión 12) en adelante. En las versiones más "
             "antiguas de Excel el color resultante podría no coincidir",
         "Dayloom detectou que você está usando uma versão antiga do Excel (v" + n +
             "). Esta função é totalmente compatível do novo Excel 2007 (versão 12) em diante. Em versões anteriores do Excel pode "
             "não coincidir com a cor resultante");
  else
    note("Dayloom has detected that you are using a older version of Word (v" + n +
             ").  This feature is fully compatible with Word 2007 (version 12) and newer.  In older versions of Word the resulting "
             "color may not match.",
         "Dayloom ha detectado que usted está usando una versión antigua de Word (v" + n +
             "). Esta función es completamente compatible desde Word 2007 (versión 12) en adelante. En versiones más antiguas de "
             "Word el color resultante podría no coincidir.",
         "Dayloom detectou que você está usando uma versão antiga do Word (v" + n +
             "). Esta função é totalmente compatível do Word 2007 (versão 12) em diante. Em versões anteriores do Word não pode "
             "coincidir com a cor resultante.");
}

// Writes the options of every cached calendar and the list of ticks together. The dialog closes
// with okFlag set only after the batch is committed; if the commit fails it stays open with the
// user's choices.
void FormOutlookOptions::okClicked() {
  if (!settings_) return;
  // The highlighted calendar's latest changes are still in the controls alone, so they must be
  // cached before saving.
  settings_->CacheSettings();
  SettingsBatch batch;
  // The callback sends each value to the batch and not straight to the settings, so the calendars'
  // options and the two list keys below share one commit.
  settings_->SaveToRegistry(
      [&](const std::string& section, const std::string& name, const std::string& value) { batch.write(section, name, value); });
  // Joins the ticked names as formLoad splits them: two ticks give "Calendar|Team". With nothing
  // ticked the text is empty.
  std::string checked;
  for (int i = 0; i < List1.listCount(); ++i)
    if (List1.selected(i)) checked += (checked.empty() ? "" : "|") + List1.list(i);
  batch.write(kOutlookOptionsSection, key("DEF_List1"), List1.text());
  batch.write(kOutlookOptionsSection, key("List1"), checked);
  if (!batch.commit("FormOutlookOptions")) {
    // Saving walked through every calendar: the highlighted one is the current one again.
    isBusy_ = true;
    // Loading sets the check boxes again, so isBusy_ is raised around it to keep their handlers
    // from opening notes.
    settings_->LoadDefaults(List1.text());
    isBusy_ = false;
    return;
  }
  // Set before hiding, because a caller waiting on the modal dialog continues once it is hidden
  // and reads the flag then.
  okFlag = true;
  hide();
}

}  // namespace dayloom
