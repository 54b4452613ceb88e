// The colour-category window over a Gantt sheet, driven as a person would on the headless screen:
// its rows, adding up to the maximum, deleting, picking colours, its languages, and what OK and
// Cancel leave in the workbook.
#include <deque>
#include <functional>
#include <string>

#include "addin/gantt/FormGanttStyleMgr.h"
#include "addin/shared/GoodAnyProj_Excel_Names.h"
#include "addin/shared/Settings.h"
#include "platform/excel/Styles.h"
#include "platform/forms/Headless.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "tests/addin/gantt/GanttSheetFixture.h"
#include "tests/support/Pictures.h"
#include "tools/install/Install.h"

namespace dayloom::testing {
namespace {

using vb::DateSerial;

// Runs the colour-category window over a Gantt sheet and compares what its rows show with the
// styles, records and bars left in the workbook. The constructor prepares pictures, language,
// timeline and stock styles; open() then queues a step and shows the window, which stays modal
// until the step ends it. Answers to message boxes and colour dialogs must be set before the click
// that raises them. Row slots count from 0, with the five built-in categories first, so the first
// added row is slot 5.
class StyleManager : public GanttSheet {
 public:
  StyleManager() {
    install::installToolbarPictures(DAYLOOM_PICTURES_FOLDER, win::windowsToHost(win::programFolder()));
    // The language is set by hand so that the captions do not depend on an automatic choice.
    WriteSetting(kSettingsApp, "FormCalOptions", "LanguageIsAuto", "False");
    WriteSetting(kSettingsApp, "FormCalOptions", "LanguageValue", "1");
    // Boxes are recorded; each takes the next answer given, else OK.
    SetMessageBoxFunction([this](const std::string& prompt, int buttons, const std::string& title, const std::string&, int) {
      boxes.push_back({prompt, buttons, title});
      if (answers.empty()) return 1;
      const int answer = answers.front();
      answers.pop_front();
      return answer;
    });
    setting("Dayloom_StyleID", "3");
    vb::Date from = DateSerial(2027, 3, 1);
    EXPECT_EQ(gantt.BuildTimelineHeader(sheet, from, DateSerial(2027, 3, 31)), "");
    // Today is fixed as a whole day number, so nothing drawn from it depends on the day the test
    // runs.
    setting("Dayloom_Gantt_Today", std::to_string(static_cast<long>(DateSerial(2027, 3, 1))));
    // The 3 agrees with the style ID stored above and ends the style names, as in
    // "Daylo_Default_3".
    gantt.SetGanttStockStyles(book, 8, "Arial", 3);
  }
  void TearDown() override {
    if (!ui->failures().empty()) ADD_FAILURE() << ui->failures().front();
  }
  // Opens the window and runs the step inside it; the step ends it (OK, Cancel or Escape).
  bool open(const std::function<void(FormGanttStyleMgr&)>& act) {
    ui->then([&] {
      auto* form = dynamic_cast<FormGanttStyleMgr*>(forms::Screen::activeForm());
      ASSERT_NE(form, nullptr);
      act(*form);
    });
    // The result is true after OK and false after Cancel.
    return gantt.ShowColorCategories();
  }
  // A new row named as typed, its colours picked (-1: not picked).
  void addRow(FormGanttStyleMgr& f, const std::string& name, long fill = -1, long text = -1) {
    // Adding a row puts the focus in its name box, so the typing that follows lands there.
    ASSERT_TRUE(ui->click(f.CommandAddCategory));
    ui->type(name);
    // The new row is always the last in use: with six rows in use it is slot 5.
    const int slot = f.rowsInUse() - 1;
    if (fill != -1) {
      // Queued before the click, because the colour dialog opens during it.
      ui->answerColor(static_cast<forms::OleColor>(fill));
      ui->click(f.ColorFill(slot));
    }
    if (text != -1) {
      ui->answerColor(static_cast<forms::OleColor>(text));
      ui->click(f.ColorText(slot));
    }
  }
  static std::vector<std::string> names(const FormGanttStyleMgr& f) {
    std::vector<std::string> out;
    for (const ColorCategoryRow& row : f.rows()) out.push_back(row.name);
    return out;
  }
  // A style's record is kept under a defined name, so it is read by evaluating that name on the
  // sheet "Gantt".
  std::string record(const std::string& name) const { return vb::CStr(app.Evaluate("'Gantt'!" + name)); }

  forms::ScopedHeadless ui;
  std::deque<int> answers;
};

TEST_F(StyleManager, OpensWithTheFiveBuiltInsAndCancelWritesNothing) {
  // Switched on first, so that the check after closing can tell a restored value from one left
  // off.
  app.setDisplayAlerts(true);
  EXPECT_FALSE(open([&](FormGanttStyleMgr& f) {
    EXPECT_FALSE(app.DisplayAlerts());
    EXPECT_EQ(f.rowsInUse(), 5);
    EXPECT_EQ(f.rowCapacity(), 16);
    EXPECT_EQ(names(f), (std::vector<std::string>{"Default", "Blue", "Green", "Orange", "Red"}));
    const struct {
      forms::OleColor fill, text;
    } colours[] = {{9727814, 15524568}, {14055936, 16771273}, {5287936, 14221239}, {682978, 13887229}, {222, 13750783}};
    for (int i = 0; i < 16; ++i) {
      SCOPED_TRACE(i);
      // All sixteen frames exist from the start; the ones not in use are only invisible.
      EXPECT_EQ(f.FrameStyle(i).visible(), i < 5);
      if (i >= 5) continue;
      EXPECT_FALSE(f.CommandDelete(i).enabled());
      EXPECT_EQ(f.CommandDelete(i).toolTipText(), "This built-in Style cannot be removed.");
      EXPECT_EQ(f.LabelFontColor(i).backColor(), colours[i].fill);
      EXPECT_EQ(f.PictureSample(i).backColor(), colours[i].fill);
      EXPECT_EQ(f.LabelFontColor(i).foreColor(), colours[i].text);
    }
    forms::testing::expectMatchesGolden(ui->screenshot(f), "stylemgr_five_en");
    addRow(f, "Urgent", 255, 16777215);
    ui->click(f.CommandCancel);
  }));
  EXPECT_TRUE(app.DisplayAlerts());  // as before the window opened
  // Neither the added category nor the built-in Blue has a style in the workbook: opening the
  // window alone makes none.
  for (const char* style : {"Daylo_Blue_3", "Daylo_Urgent_3"}) EXPECT_FALSE(StyleExists(book, style)) << style;
  // The Default row shows the fill 9727814 while the workbook's own style has 14055936. Cancel
  // must not carry the row's colour over.
  EXPECT_EQ(vb::CLng(book.Styles()("Daylo_Default_3").Interior().Color()), 14055936);
}

// Added rows start empty with the focus in their name, on the button face with navy text, and can be
// deleted; the add button, its picture and the window follow the last row; the twelfth addition is
// one too many.
TEST_F(StyleManager, RowsAreAddedUpToSixteen) {
  open([&](FormGanttStyleMgr& f) {
    ASSERT_TRUE(ui->click(f.CommandAddCategory));
    EXPECT_TRUE(f.Text1(5).hasFocus());
    EXPECT_EQ(f.Text1(5).text(), "");
    EXPECT_EQ(f.LabelFontColor(5).backColor(), forms::vbButtonFace);
    EXPECT_EQ(f.PictureSample(5).backColor(), forms::vbButtonFace);
    EXPECT_EQ(f.LabelFontColor(5).foreColor(), 8388608u);
    EXPECT_TRUE(f.CommandDelete(5).enabled());
    EXPECT_EQ(f.CommandDelete(5).toolTipText(), "Click to remove this style.");
    // Slot 5 is already filled, so these ten additions bring the total to 5 + 11 = 16.
    for (int i = 6; i < 16; ++i) addRow(f, "Category " + std::to_string(i));
    EXPECT_EQ(f.rowsInUse(), 16);
    // The button's place is worked out from the last visible row, and the picture and the window
    // height follow from the button. An added row that did not update all three would fail here.
    const double addTop = f.FrameStyle(15).top() + f.FrameStyle(15).height() + 230;
    EXPECT_EQ(f.CommandAddCategory.top(), addTop);
    EXPECT_EQ(f.PicturePlus.top(), addTop + forms::Screen::twipsPerPixelY());
    EXPECT_EQ(f.height(), addTop + f.CommandAddCategory.height() + 800);
    forms::testing::expectMatchesGolden(ui->screenshot(f), "stylemgr_sixteen_en");
    EXPECT_TRUE(boxes.empty());
    ui->click(f.CommandAddCategory);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, "The maximum amount of categories reached");
    EXPECT_EQ(boxes[0].title, "");
    EXPECT_EQ(boxes[0].buttons, forms::vbOKOnly);
    // The refused addition must leave both the row count and the layout as they were.
    EXPECT_EQ(f.rowsInUse(), 16);
    EXPECT_EQ(f.CommandAddCategory.top(), addTop);
    ui->click(f.CommandCancel);
  });
}

TEST_F(StyleManager, DeletingMovesTheRowsBelowUp) {
  open([&](FormGanttStyleMgr& f) {
    addRow(f, "A", 255);
    addRow(f, "B", 65280);
    addRow(f, "C", 16711680, 65535);
    // One answer only: the first deletion is cancelled, and the second finds the queue empty and
    // gets OK.
    answers = {forms::vbCancel};
    ui->click(f.CommandDelete(6));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt,
              "Are you sure you want to delete this Color Category?  Any items currently using this category will then get the default "
              "style.");
    EXPECT_EQ(boxes[0].buttons, 33);
    EXPECT_EQ(boxes[0].title, "Dayloom");
    EXPECT_EQ(f.rowsInUse(), 8);  // Cancel: nothing moves
    ui->click(f.CommandDelete(6));
    EXPECT_EQ(f.rowsInUse(), 7);
    EXPECT_EQ(f.Text1(5).text(), "A");
    // With B gone from slot 6, C moves there from slot 7 and has to bring its name and both
    // colours along.
    EXPECT_EQ(f.Text1(6).text(), "C");
    EXPECT_EQ(f.LabelFontColor(6).backColor(), 16711680u);
    EXPECT_EQ(f.PictureSample(6).backColor(), 16711680u);
    EXPECT_EQ(f.LabelFontColor(6).foreColor(), 65535u);
    EXPECT_FALSE(f.FrameStyle(7).visible());
    // Slot 7 held C before the deletion. It is used again here and must show nothing of the old
    // row.
    addRow(f, "D");
    EXPECT_TRUE(f.FrameStyle(7).visible());
    EXPECT_EQ(f.Text1(7).text(), "D");
    ui->click(f.CommandDelete(7));  // the last row only goes
    EXPECT_EQ(names(f), (std::vector<std::string>{"Default", "Blue", "Green", "Orange", "Red", "A", "C"}));
    // A cancelled colour dialog leaves the row's colours.
    ui->cancelColor();
    ui->click(f.ColorFill(5));
    // Row A is still at slot 5 with the fill it was given when added.
    EXPECT_EQ(f.LabelFontColor(5).backColor(), 255u);
    // Escape ends the window just as Cancel does.
    ui->press(forms::vbKeyEscape);
  });
}

TEST_F(StyleManager, CaptionsInTheUsersLanguage) {
  // Language 4 has no captions of its own in this window and shows the same ones as language 1.
  const struct {
    const char* language;
    const char* heading;
    const char* format;
    const char* sample;
    const char* remove;
    const char* cancel;
    const char* add;
  } cases[] = {
      {"1", "Color Category Name", "Format", "Sample", "Delete", "Cancel", "Add Another Color Category"},
      {"2", "Categoria de Color", "Formato", "Ejemplo", "Eliminar", "Cancelar", "Añadir Otra Categoria de Color"},
      {"3", "Categoria de Cor", "Formato", "Exemplo", "Excluir", "Cancelar", "Adicionar outra Categoria de Cor"},
      {"4", "Color Category Name", "Format", "Sample", "Delete", "Cancel", "Add Another Color Category"},
  };
  for (const auto& c : cases) {
    // Written before each opening, as the window has to take up the new language when it is shown
    // next.
    WriteSetting(kSettingsApp, "FormCalOptions", "LanguageValue", c.language);
    open([&](FormGanttStyleMgr& f) {
      SCOPED_TRACE(c.language);
      EXPECT_EQ(f.LabelGoogleCal.caption(), c.heading);
      EXPECT_EQ(f.Label1.caption(), c.format);
      EXPECT_EQ(f.Label2.caption(), c.sample);
      EXPECT_EQ(f.Label4.caption(), c.remove);
      EXPECT_EQ(f.CommandCancel.caption(), c.cancel);
      EXPECT_EQ(f.CommandAddCategory.caption(), c.add);
      EXPECT_EQ(f.CommandOK.caption(), "OK");
      if (std::string(c.language) == "2") forms::testing::expectMatchesGolden(ui->screenshot(f), "stylemgr_five_es");
      ui->click(f.CommandCancel);
    });
  }
}

// OK makes the styles the workbook lacks, recolours those whose colours were picked, records them,
// and redraws the sheet with a lookup that sees the new styles.
TEST_F(StyleManager, OkMakesAndRecoloursStylesAndRedraws) {
  ASSERT_TRUE(gantt.LoadGanttModel(true));
  const excel::Range start = named("Start"), duration = named("Duration"), category = named("Category");
  start.Cells(1, 1).setValue(vb::Variant::date(DateSerial(2027, 3, 2)));
  duration.Cells(1, 1).setValue(vb::Variant(3.0));
  category.Cells(1, 1).setText("Urgent");
  // No such category exists yet, so the lookup falls back to the default style. That answer must
  // be dropped on OK, or the redraw would still paint the bar in the default colours.
  EXPECT_EQ(gantt.StyleForCategory("Urgent"), "Daylo_Default_3");  // cached until OK
  app.setDisplayAlerts(true);
  EXPECT_TRUE(open([&](FormGanttStyleMgr& f) {
    addRow(f, "  Urgent ", 128, 16777215);
    addRow(f, "");                           // unnamed: no style
    addRow(f, "Quote's \"Ω\" é");            // other scripts and quotes
    addRow(f, std::string(300, 'L'));        // typing stops at 200 characters
    ui->answerColor(65280);
    ui->click(f.ColorFill(0));                // Default, an existing stock style, recoloured
    ui->click(f.CommandOK);
  }));
  EXPECT_TRUE(app.DisplayAlerts());
  // Blue and Red had no picked colours but are made because the workbook lacked them. Default
  // takes the picked fill and its row's text colour. The quoted category picked nothing, so the
  // button face of a new row is stored as the plain colour 15790320, with navy text.
  const struct {
    const char* style;
    long fill, text;
  } made[] = {{"Daylo_Urgent_3", 128, 16777215},     {"Daylo_Default_3", 65280, 15524568}, {"Daylo_Blue_3", 14055936, 16771273},
              {"Daylo_Red_3", 222, 13750783},         {"Daylo_Critical_3", 222, 13750783},  // a stock style left alone
              {"Daylo_Quote's \"Ω\" é_3", 15790320, 8388608}};
  for (const auto& m : made) {
    SCOPED_TRACE(m.style);
    // The style must exist before it is looked up in the next line.
    ASSERT_TRUE(StyleExists(book, m.style));
    excel::Style style = book.Styles()(m.style);
    EXPECT_EQ(vb::CLng(style.Interior().Color()), m.fill);
    EXPECT_EQ(vb::CLng(style.Font().Color()), m.text);
    EXPECT_EQ(vb::CStr(style.Font().Name()), "Arial");  // as the stock styles beside it
  }
  // This is the name that a row left without text would have produced.
  EXPECT_FALSE(StyleExists(book, "Daylo__3"));
  // Of the 300 letters typed, 200 reach the style name.
  EXPECT_TRUE(StyleExists(book, "Daylo_" + std::string(200, 'L') + "_3"));
  // A record puts the text colour before the fill, the reverse of the order in the table above.
  // The blanks typed around "Urgent" are gone from both the style and the record.
  EXPECT_EQ(record("Dayloom_Style.Urgent_3"), "16777215|128|0|0|Arial");
  EXPECT_EQ(record("Dayloom_Style.Default_3"), "15524568|65280|0|0|Arial");
  // The record's name keeps only the plain letters of the category, "Quotes", while the style
  // keeps the name as typed.
  EXPECT_EQ(record("Dayloom_Style.Quotes_3"), "8388608|15790320|0|0|Arial");
  // The redraw drew the task's bar in its new category's fill.
  EXPECT_EQ(gantt.StyleForCategory("Urgent"), "Daylo_Urgent_3");
  const excel::Range bar = named("Dayloom.GanttChartBody").Rows(1);
  // The timeline starts on 1 March, so a task of three days from 2 March fills day cells 2 to 4;
  // the first and the last of them are checked.
  EXPECT_EQ(vb::CLng(bar.Cells(1, 2).Interior().Color()), 128);
  EXPECT_EQ(vb::CLng(bar.Cells(1, 4).Interior().Color()), 128);
}

TEST_F(StyleManager, WithoutASheetNoWindowOpens) {
  GanttAutomation lone;
  // Unlike ShowOptions, which returns quietly without a sheet, this call raises an error.
  EXPECT_THROW(lone.ShowColorCategories(), vb::Error);
  EXPECT_TRUE(ui->visibleForms().empty());
}

}  // namespace
}  // namespace dayloom::testing
