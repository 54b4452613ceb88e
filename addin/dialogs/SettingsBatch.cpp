/*
 * Collects setting changes in memory and stores them inside one registry transaction. write and
 * remove only append to the list; commit replays it in that order, so the later of two entries for
 * one key wins. The list is not emptied afterwards, and a second commit on the same object replays
 * it all.
 */
#include "addin/dialogs/SettingsBatch.h"

#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Error.h"
#include "platform/win/Registry.h"

namespace dayloom {

void SettingsBatch::write(std::string section, std::string key, std::string value) {
  changes_.push_back({std::move(section), std::move(key), std::move(value)});
}

void SettingsBatch::remove(std::string section, std::string key) {
  changes_.push_back({std::move(section), std::move(key), std::nullopt});
}

bool SettingsBatch::commit(const std::string& dialogName) {
  std::string reason;
  try {
    auto registry = win::Registry::current();
    // Declared after registry, so on a throw it is destroyed first, while the registry it was
    // built on still exists.
    win::Registry::Transaction change(*registry);
    for (const Change& c : changes_) {
      if (c.value) {
        WriteSetting(kSettingsApp, c.section, c.key, *c.value);
      } else {
        // Only "not there" is forgiven; any other failure undoes the whole change.
        try {
          RemoveSetting(kSettingsApp, c.section, c.key);
        } catch (const vb::Error& e) {
          // The rethrow leaves the loop for the outer handlers, so change.commit() is not reached.
          if (e.number() != vb::err::InvalidProcedureCall) throw;
        }
      }
    }
    change.commit();
    return true;
  } catch (const vb::Error& e) {
    reason = vb::errorText(e);
  } catch (const std::exception& e) {
    reason = e.what();
  }
  WriteLog("ERR: settings not saved: " + reason, dialogName);
  // An error while showing the message must not keep the false below from the dialog.
  vb::resumeNext([&] {
    MsgBoxLang(vb::Variant(TranslateText("The settings could not be saved, nothing was changed:",
                                         "No se pudieron guardar los ajustes, no se cambió nada:",
                                         "Não foi possível salvar as configurações, nada foi alterado:") +
                           "\n" + reason),
               forms::vbExclamation, vb::Variant("Dayloom"));
  });
  return false;
}

}  // namespace dayloom
