#include "addin/shared/FormClipboardConform.h"

#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Error.h"

namespace dayloom {

namespace {

// Positions in twips.
constexpr double kMargin = 120;
constexpr double kInnerWidth = 4920;

// A handler's failure must never block the copy it reports; in developer mode it surfaces.
template <class F>
void guarded(F&& body) {
  try {
    body();
  } catch (...) {
    vb::absorbOrRethrow();
  }
}

}  // namespace

FormClipboardConform::FormClipboardConform()
    : Label1(add<forms::Label>("Label1")),
      LabelDate(add<forms::Label>("LabelDate")),
      Check1(add<forms::CheckBox>("Check1")),
      ComandOK(add<forms::CommandButton>("ComandOK")) {
  setCaption("Dayloom");
  font().setName("Tahoma");
  setBorderStyle(forms::vbFixedDialog);
  setStartUpPosition(forms::vbStartUpOwner);
  setShowInTaskbar(false);
  move(0, 0, kInnerWidth + 2 * kMargin + 90, 2950);

  Label1.setWordWrap(true);
  Label1.move(kMargin, kMargin, kInnerWidth, 840);
  Label1.setCaption(kClipboardNoticeEnglish);
  LabelDate.move(kMargin, 1080, kInnerWidth, 300);
  LabelDate.font().setBold(true);
  LabelDate.setCaption("LabelDate");
  Check1.move(kMargin, 1560, 3300, 300);
  Check1.setCaption("Don't tell me again.");
  Check1.setTabIndex(1);
  ComandOK.move(kMargin + kInnerWidth - 1095, 1530, 1095, 375);
  ComandOK.setCaption("OK");
  ComandOK.setDefault(true);
  ComandOK.setTabIndex(0);

  Load = [this] { guarded([this] { translateCaptions(); }); };
  ComandOK.Click = [this] { guarded([this] { okClicked(); }); };
}

void FormClipboardConform::init(const std::string& dateText) { LabelDate.setCaption(dateText); }

void FormClipboardConform::translateCaptions() {
  switch (GetUILanguage()) {
    case UILanguage_Spanish:
      Label1.setCaption(std::string("La fecha de abajo ha sido copiada al portapapeles con el formato mostrado.") +
                        " (Use Ctr-V para pegarlo en un programa). Puede cambiar el formato de la fecha" +
                        " a través de opciones de 'Personalizar'");
      Check1.setCaption("No volver a mostrar este mensaje.");
      break;
    case UILanguage_Portuguese:
      Label1.setCaption(std::string("A data abaixo foi copiada para a área de transferência no formato mostrado.") +
                        " (Use Ctr-V para colá-lo em um programa). Você pode alterar o formato de data" +
                        " em 'opções de personalização'");
      Check1.setCaption("Não mostre esta mensagem novamente.");
      break;
    default:
      break;  // the layout's English
  }
}

void FormClipboardConform::okClicked() {
  // The notice closes whether or not the choice could be stored: a store that refuses the write
  // must not keep the user in front of it.
  try {
    if (Check1.value() == forms::vbChecked) WriteSetting(kSettingsApp, "FormCalOptions", "DontShowCopyConfirm", "1");
  } catch (...) {
    unload();
    throw;
  }
  unload();
}

}  // namespace dayloom
