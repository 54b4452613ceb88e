#pragma once
// The Word the uninstaller opens to take the add-in out: a new, invisible instance with the user's
// start-up templates loaded, so that their macros run. Tests replace how it is made.
#include <functional>
#include <memory>
#include <string>

namespace dayloom::uninstall {

class WordSession {
 public:
  virtual ~WordSession() = default;
  virtual std::string startupPath() = 0;  // the user's start-up folder as Word gives it
  virtual std::string path() = 0;         // the folder of Word's program
  virtual std::string userName() = 0;
  // Runs a macro by name; raises when no loaded template has it.
  virtual void run(const std::string& macro) = 0;
  // Resets a command bar; raises when there is none of that name.
  virtual void resetBar(const std::string& bar) = 0;
  // Deletes a control by caption from a bar, or from a pop-up control of the bar when `popup` is not
  // empty; raises when there is none.
  virtual void deleteControl(const std::string& bar, const std::string& popup, const std::string& caption) = 0;
  // Saves the Normal template without alerts (it writes only when something changed).
  virtual void saveNormalTemplate() = 0;
  virtual void quit() = 0;  // without saving documents: the instance opened none
};

// A new Word; nullptr when Word is not installed.
std::unique_ptr<WordSession> openWord();
using WordFactory = std::function<std::unique_ptr<WordSession>()>;
void setWordFactory(WordFactory factory);  // an empty one restores the default

// The add-in's menu entries taken out of Word: the "Dayloom" menu, the three entries under "Tools"
// (each twice), and the entries of the text and list context menus. Missing ones are skipped.
void removeDayloomMenus(WordSession& word);

}  // namespace dayloom::uninstall
