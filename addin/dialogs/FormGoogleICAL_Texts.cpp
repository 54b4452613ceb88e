// The Spanish and Portuguese captions and tooltips of the iCal feeds dialog; every other language
// keeps the English of the layout.
#include "addin/dialogs/FormGoogleICAL.h"
#include "addin/dialogs/FormGoogleICAL_Internal.h"
#include "addin/shared/Translation.h"

namespace dayloom {

// Writes over the texts the controls already have. For a language other than these two it returns
// before touching anything, so it cannot bring the English texts back once it has replaced them.
void FormGoogleICAL::translateCaptions() {
  const int language = GetUILanguage();
  if (language != UILanguage_Spanish && language != UILanguage_Portuguese) return;
  const bool es = language == UILanguage_Spanish;
  // Spanish comes first and Portuguese second in each call; swapped arguments would compile and
  // show the wrong language. After the return above, es being false can only mean Portuguese, so
  // two texts are enough. A plain literal without t, such as "Formato" or "Cancelar", serves both
  // languages.
  const auto t = [es](const std::string& spanish, const std::string& portuguese) { return es ? spanish : portuguese; };
  setCaption(t("Dayloom - Ajustes de Importación de Calendario", "Dayloom - Configurações de Cmportação do Calendário"));
  LabelOnOff.setCaption("H/\nD");
  LabelOnOff.setToolTipText(t("Habilitar/Deshabilitar", "ativar/desativar"));
  // The LabelName indexes stand for different headings: 0 is the name, 1 the example and 2 the
  // delete column. The other two are set further down.
  LabelName(0).setCaption(t("Nombre (Opc.)", "Nome (Opc.)"));
  LabelGoogleCal.setCaption(t("Dirección ICAL", "Endereço ICAL"));
  LabelInstr.setCaption(t("Instrucciones", "Instruções"));
  LabelPrefix.setCaption(t("Prefij. (Opc.)", "Prefix. (Opc.)"));
  LabelShowEndTime.setCaption("Most. Hora. Fin.");
  LabelShowEndTime.setToolTipText(t("Mostrar hora final", "Mostrar hora do fim"));
  ShowLoc.setCaption(t("Mostrar Ubic.", "Mostrar Localiz."));
  ShowLoc.setToolTipText(t("Mostrar ubicación.", "Mostrar localização."));
  ShowLongDesc.setCaption(t("Most. Descr. Larg.", "Most. Descr. Longa"));
  ShowLongDesc.setToolTipText(t("Mostrar descripción larga.", "Mostrar descrição longa."));
  LabelFormat.setCaption("Formato");
  LabelName(1).setCaption(t("Ejemplo", "Exemplo"));
  LabelName(2).setCaption(t("Eliminar", "Excluir"));
  CommandAddGoogleCalendar.setCaption(t("Añadir Otro Calendario", "Adicionar Calendário"));
  LabelClickForHelp.setCaption(t("Más Ayuda", "Mais Ajuda"));
  CommandCancel.setCaption("Cancelar");
  // The rows beyond the tenth keep the English tooltips.
  for (int i = 0; i < 10; ++i) {
    CheckDoImportGoog(i).setToolTipText(
        t("Marcado = Incluir para importación. Desmarcado = No importar.", "Com Marca = Incluir para importar. Sem Marca = Não importar."));
    TextGoogCalName(i).setToolTipText(t("Nombre arbitrario para ayudarte a recordar cual es este calendario. Ejemplo: Escuela 1",
                                        "Nome arbitrário para ajudar a lembrar que este calendário. Exemplo: Escola 1"));
    // The example address is joined on after the translation and is the same in both languages.
    // Each translation has to keep its closing space, or the address would run into the colon.
    Text_URL_or_Filename(i).setToolTipText(t("Use Ctrl-V para pegar. Para Google Calendar se ve asi: ",
                                             "Use Ctrl-V para colar. No Google Calendar deve ser parecido a: ") +
                                           googleical::kAddressExample);
    // The limit of 5 characters is only announced in this tooltip; a change of the limit has to be
    // carried into both texts by hand.
    Prefix(i).setToolTipText(t("Texto que aparecerá antes de cada entrada de calendario. Útil para distinguir entre muchos "
                               "calendarios. Límite de 5 caracteres",
                               "Texto que aparece antes de cada entrada de calendário. Útil para distinguir entre muitos calendários. "
                               "Limite de 5 caracteres"));
    CheckImportLongDesc(i).setToolTipText(
        t("Mostrar cuerpo de la cita (Solo disponible para Horario, Agenda y Hoja de Cálculo)",
          "Mostrar o corpo da nomeação (disponível somente para horas, calendário e planilha)"));
    LabelBoldBack(i).setToolTipText(
        t("Negrita: Solo hora/ Habilitado/Deshabilitado", "Bold (realce): Só tempo / ativar/ desativar"));
    CommandDelete(i).setToolTipText(t("Eliminar este ajuste de calendario", "Excluir este ajuste de calendário"));
  }
}

}  // namespace dayloom
