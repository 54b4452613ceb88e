// Keys and focus as VB routes them: KeyPreview, the default and cancel buttons, the tab order,
// Validate, and typing into text boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/Buttons.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Headless.h"
#include "platform/forms/TextBox.h"
#include "platform/vb/Error.h"
#include "platform/win/Prefix.h"

namespace forms {
namespace {

using Log = std::vector<std::string>;

class Dialog : public Form {
 public:
  Dialog() {
    ok.setCaption("OK");
    ok.setDefault(true);
    cancel.setCaption("Cancel");
    cancel.setCancel(true);
    ok.Click = [this] { log.push_back("OK"); };
    cancel.Click = [this] { log.push_back("Cancel"); };
    KeyDown = [this](int& key, int) {
      log.push_back("form down " + std::to_string(key));
      if (key == vbKeyF1) key = 0;
    };
    KeyPress = [this](int& ascii) {
      log.push_back("form press " + std::to_string(ascii));
      if (ascii == 'x') ascii = 0;
      if (ascii == 'a') ascii = 'A';
    };
    name.KeyDown = [this](int& key, int) { log.push_back("text down " + std::to_string(key)); };
    name.Change = [this] { log.push_back("change " + name.text()); };
    for (auto* t : {&name, &city}) {
      t->GotFocus = [this, t] { log.push_back("got " + t->name()); };
      t->LostFocus = [this, t] { log.push_back("lost " + t->name()); };
    }
  }
  TextBox& name = add<TextBox>("TextName");
  Frame& frame = add<Frame>("Frame1");
  TextBox& city = add<TextBox>("TextCity", &frame);
  CommandButton& ok = add<CommandButton>("CommandOK");
  CommandButton& cancel = add<CommandButton>("CommandCancel");
  Log log;
};

class KeysAndFocus : public ::testing::Test {
 protected:
  void SetUp() override {
    form.show();
    form.log.clear();
  }
  void TearDown() override { EXPECT_TRUE(ui->failures().empty()) << ui->failures().front(); }

  win::ScopedPrefix prefix;  // loaded forms are windows in the prefix's registry
  ScopedHeadless ui;
  Dialog form;
};

TEST_F(KeysAndFocus, ShowFocusesTheFirstTabStop) {
  EXPECT_EQ(form.focusedControl(), &form.name);
  EXPECT_EQ(form.activeControl(), &form.name);
}

TEST_F(KeysAndFocus, DescribeShowsWhatAPersonSees) {
  form.setCaption("Add Note");
  form.frame.setCaption("Where");
  form.city.setText("Lyon");
  form.ok.setEnabled(false);
  form.cancel.setVisible(false);
  EXPECT_EQ(ui->describe(form),
            "Form \"Add Note\"\n"
            "  TextName TextBox \"\"\n"
            "  Frame1 Frame \"Where\"\n"
            "  TextCity TextBox \"Lyon\"\n"
            "  CommandOK CommandButton \"OK\" (disabled)\n");
}

TEST_F(KeysAndFocus, KeyPreviewSeesKeysFirstAndMaySwallowOrChangeThem) {
  ui->type("b");
  form.setKeyPreview(true);
  ui->type("axb");
  ui->press(vbKeyF1);
  EXPECT_EQ(form.name.text(), "bAb");
  EXPECT_EQ(form.log, (Log{"text down 66", "change b",                                    // no preview
                           "form down 65", "text down 65", "form press 97", "change bA",  // 'a' made 'A'
                           "form down 88", "text down 88", "form press 120",              // 'x' swallowed
                           "form down 66", "text down 66", "form press 98", "change bAb",
                           "form down 112"}));  // F1 swallowed by the form
}

TEST_F(KeysAndFocus, EnterAndEscapePressTheDefaultAndCancelButtons) {
  ui->press(vbKeyReturn);
  ui->press(vbKeyEscape);
  form.cancel.setFocus();
  ui->press(vbKeyReturn);  // a focused button takes Enter itself
  form.ok.setEnabled(false);
  form.name.setFocus();
  ui->press(vbKeyReturn);  // no usable default button: Enter reaches the text box
  EXPECT_EQ(form.log, (Log{"OK", "Cancel", "lost TextName", "Cancel", "got TextName", "text down 13"}));
}

TEST_F(KeysAndFocus, DefaultAndCancelBelongToOneButtonEach) {
  form.cancel.setDefault(true);
  EXPECT_FALSE(form.ok.isDefault());
  EXPECT_EQ(form.defaultButton(), &form.cancel);
  EXPECT_EQ(form.cancelButton(), &form.cancel);
}

TEST_F(KeysAndFocus, TabFollowsTabIndexAndSkipsWhatCannotTakeTheFocus) {
  auto tabOrder = [&] {
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
      ui->press(vbKeyTab);
      seen.push_back(form.focusedControl()->name());
    }
    return seen;
  };
  EXPECT_EQ(tabOrder(), (std::vector<std::string>{"TextCity", "CommandOK", "CommandCancel", "TextName"}));

  form.cancel.setTabIndex(0);
  EXPECT_EQ(form.cancel.tabIndex(), 0);
  EXPECT_EQ(form.name.tabIndex(), 1);
  form.frame.setEnabled(false);  // its text box goes with it
  form.ok.setTabStop(false);
  EXPECT_EQ(tabOrder(), (std::vector<std::string>{"CommandCancel", "TextName", "CommandCancel", "TextName"}));
  ui->press(vbKeyTab, vbShiftMask);
  EXPECT_EQ(form.focusedControl(), &form.cancel);
}

TEST_F(KeysAndFocus, SetFocusRefusesWhatAPersonCouldNotFocus) {
  form.frame.setVisible(false);
  EXPECT_FALSE(form.city.isShowing());
  try {
    form.city.setFocus();
    ADD_FAILURE() << "focused a hidden text box";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), 5);
  }
  EXPECT_THROW(form.frame.setFocus(), vb::Error);  // frames never take the focus
  EXPECT_THROW(ui->click(form.city), ScriptError);
  EXPECT_EQ(ui->takeFailures().size(), 1u);
}

TEST_F(KeysAndFocus, ValidateMayKeepTheFocus) {
  form.name.Validate = [&](bool& cancel) { cancel = form.name.text().empty(); };
  form.city.setFocus();
  EXPECT_EQ(form.focusedControl(), &form.name);
  form.ok.setCausesValidation(false);
  form.ok.setFocus();  // a control that does not ask for validation gets the focus anyway
  EXPECT_EQ(form.focusedControl(), &form.ok);
  form.name.setFocus();
  ui->type("Ana");
  ui->click(form.city);
  EXPECT_EQ(form.focusedControl(), &form.city);
}

TEST_F(KeysAndFocus, HidingOrDisablingTheFocusedControlMovesTheFocusOn) {
  form.name.setVisible(false);
  EXPECT_EQ(form.focusedControl(), &form.city);
  form.frame.setEnabled(false);
  EXPECT_EQ(form.focusedControl(), &form.ok);
  EXPECT_EQ(form.log, (Log{"lost TextName", "got TextCity", "lost TextCity"}));
}

TEST_F(KeysAndFocus, TypingEditsTheTextBoxAsAPersonWould) {
  TextBox& t = form.name;
  t.setMaxLength(5);
  ui->type("Dentis");  // the sixth character does not fit
  EXPECT_EQ(t.text(), "Denti");
  ui->press(vbKeyBack);
  ui->press(vbKeyHome);
  ui->press(vbKeyDelete);
  EXPECT_EQ(t.text(), "ent");
  t.setSelStart(1);
  t.setSelLength(2);
  ui->type("x");
  EXPECT_EQ(t.text(), "ex");
  EXPECT_EQ(t.selStart(), 2);

  t.setLocked(true);
  ui->type("yz");
  EXPECT_EQ(t.text(), "ex");

  form.log.clear();
  t.setText("ex");  // unchanged: no Change
  t.setText("Día 😀");
  EXPECT_EQ(form.log, (Log{"change Día 😀"}));
  t.setSelStart(100);
  EXPECT_EQ(t.selStart(), 6);  // UTF-16 units: the emoji counts two
}

}  // namespace
}  // namespace forms
