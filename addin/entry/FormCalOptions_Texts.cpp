// The options dialog in Spanish and Portuguese; English and the other languages keep the layout's
// texts.
#include <functional>

#include "addin/entry/FormCalOptions.h"
#include "addin/shared/Translation.h"

namespace dayloom {

// Writes every translated text of the dialog from one table. It has to run before loadOptionsSteps
// puts "not found" headers on the Excel and Word pages, since the table sets those same headers.
// It works in one direction only: the English texts are not kept anywhere here, so a dialog
// already translated stays that way if it is loaded again under English.
void FormCalOptions::translateCaptions() {
  // The numbers match the positions in the dialog's own language list, where 2 is Spanish and 3 is
  // Portuguese.
  const int language = GetUILanguage();
  // Leaves before the table is built, so for any other language no control is touched at all.
  if (language != 2 && language != 3) return;
  // Past the check above only two languages remain, so one flag is enough to pick the column.
  const bool es = language == 2;
  using Setter = std::function<void(const std::string&)>;
  // Takes any type of control, as long as it has setCaption, and wraps it in a Setter. The control
  // is captured by reference, not copied. That is sound because the controls belong to the form
  // and the setters live no longer than this call.
  auto caption = [](auto& control) { return Setter([&control](const std::string& t) { control.setCaption(t); }); };
  // Tooltips are set through the common base class, so unlike the captions this needs no generic
  // parameter.
  auto tip = [](forms::Control& control) { return Setter([&control](const std::string& t) { control.setToolTipText(t); }); };
  // One row ties a single property of a single control to its two texts. A control with both a
  // caption and a tooltip therefore has two rows, and a new text to translate needs just one more
  // row.
  struct Text {
    // std::function hides the type of the control, which lets the form's own caption, the captions
    // of different controls and the tooltips share one table.
    Setter set;
    // The texts are UTF-8 written as byte escapes. A hex escape swallows every hex digit that
    // follows it, so a literal is split where the next letter is one of a to f: "\xb5" "es" keeps
    // the e out of the escape. Before a letter such as n no split is needed.
    const char* spanish;
    const char* portuguese;
  };
  // Labels in an array are addressed by number, so renumbering Label3 or LabelHeader would put
  // texts on the wrong label. A control without a row, such as CommandOK, keeps its layout text in
  // both languages. The table is rebuilt on every call because its setters refer to this
  // particular form.
  const Text texts[] = {
      {[this](const std::string& t) { setCaption(t); }, "Opciones de Dayloom", "Opciones de Dayloom"},
      {caption(CommandMode(0)), "Opciones Generales", "Op\xc3\xa7\xc3\xb5" "es Gerais"},
      {tip(CommandMode(0)), "Estas opciones aplican en todos los modos", "Estas op\xc3\xa7\xc3\xb5" "es se aplicam em todos os modos"},
      {caption(CommandMode(1)), "Opciones de Windows", "Op\xc3\xa7\xc3\xb5" "es do Windows"},
      {tip(CommandMode(1)), "Estas opciones aplican en Windows (independiente)", "Estas op\xc3\xa7\xc3\xb5" "es se aplicam no Windows (independente)"},
      {caption(CommandMode(2)), "Opciones de Excel", "Op\xc3\xa7\xc3\xb5" "es do Excel"},
      {tip(CommandMode(2)), "Estas opciones aplican dentro de Microsoft Excel", "Estas op\xc3\xa7\xc3\xb5" "es se aplicam dentro do Microsoft Excel"},
      {caption(CommandMode(3)), "Opciones de Word", "Op\xc3\xa7\xc3\xb5" "es do Word"},
      {tip(CommandMode(3)), "Estas opciones aplican dentro de Microsoft Word", "Estas op\xc3\xa7\xc3\xb5" "es se aplicam dentro do Microsoft Word"},
      {caption(*LabelHeader[0]), "Opciones Generales", "Op\xc3\xa7\xc3\xb5" "es Gerais"},
      {caption(*LabelHeader[1]), "Opciones de Windows", "Op\xc3\xa7\xc3\xb5" "es do Windows"},
      {caption(*LabelHeader[2]), "Opciones de Excel", "Op\xc3\xa7\xc3\xb5" "es do Excel"},
      {caption(*LabelHeader[3]), "Opciones de Word", "Op\xc3\xa7\xc3\xb5" "es do Word"},
      {caption(Label3(0)), "Tama\xc3\xb1o del Calendario y Distribuci\xc3\xb3n:", "Tamanho do Calend\xc3\xa1rio e Distribui\xc3\xa7\xc3\xa3o:"},
      {caption(Label3(1)), "Atajo para abrir Dayloom en Windows:", "Atalho para abrir o Dayloom no Windows:"},
      {caption(Label3(2)), "Un clic en el mes selecciona:", "Um clique no m\xc3\xaas seleciona:"},
      {caption(Label3(3)), "Ajuste del texto de la fecha:", "Ajuste do texto da data:"},
      {caption(Label3(4)), "Atajo para abrir Dayloom en Word:", "Atalho para abrir o Dayloom no Word:"},
      {caption(Label3(5)), "Fecha inicial del calendario:", "Data inicial do calend\xc3\xa1rio:"},
      {caption(Label3(6)), "Formato de fecha:", "Formato de data:"},
      {caption(Label3(7)), "Fecha inicial del calendario:", "Data inicial do calend\xc3\xa1rio:"},
      {caption(Label3(8)), "Atajo para abrir Dayloom en Excel:", "Atalho para abrir o Dayloom no Excel:"},
      {caption(Label3(9)), "Posici\xc3\xb3n en la pantalla:", "Posi\xc3\xa7\xc3\xa3o na tela:"},
      {caption(Label2), "Mostrar filas: ", "Exibir Linhas: "},
      {caption(OptionSmall), "Peque\xc3\xb1o", "Pequeno"},
      {caption(OptionMedium), "Mediano", "M\xc3\xa9" "dio"},
      {caption(OptionLarge), "Grande", "Grande"},
      {caption(CheckStartWithMonday), "Empezar con el lunes", "Come\xc3\xa7" "ar na segunda-feira"},
      {caption(OptionClickMonthForDay), "Primer d\xc3\xad" "a del mes", "Primeiro dia do m\xc3\xaas"},
      {caption(OptionClickMonthForLastDay), "\xc3\x9altimo d\xc3\xad" "a del mes", "\xc3\x9altimo dia do m\xc3\xaas"},
      {caption(OptionShowHolidaysInWebPage), "Los feriados del mes en el sitio de Dayloom (dayloom.example)",
       "Os feriados do m\xc3\xaas no site do Dayloom (dayloom.example)"},
      {caption(CheckShowHolidays), "Marcar d\xc3\xad" "as feriados de:", "Marcar feriados de:"},
      {caption(CheckShowHolidaysR), "Marcar feriados religiosos:", "Marcar feriados religiosos:"},
      {caption(CheckHolidayInToolTip), "Mostrar Dias Feriados en el calendario pop-up de Dayloom",
       "Mostrar Feriados no calend\xc3\xa1rio pop-up de Dayloom"},
      {tip(CheckHolidayInToolTip), "Marcado: Dayloom muestra el feriado en el calendario",
       "Marcado: o Dayloom mostra o feriado no calend\xc3\xa1rio"},
      {caption(OptionDefaultToMousePosition), "Posici\xc3\xb3n del rat\xc3\xb3n", "Posi\xc3\xa7\xc3\xa3o do mouse"},
      {caption(OptionRememberLast), "Recordar la \xc3\xbaltima", "Lembrar a \xc3\xbaltima"},
      {caption(CommandCancel), "Cancelar", "Cancelar"},
      {caption(CheckAlwaysOnTop), "Siempre visible", "Sempre vis\xc3\xadvel"},
      {caption(CheckShowInSystemTray), "Mostrar en la bandeja del sistema", "Mostrar na bandeja do sistema"},
      {caption(CheckEnableExcel), "Habilitar Dayloom en Excel", "Habilitar o Dayloom no Excel"},
      {caption(OptionDefaultToToday), "Siempre la fecha de hoy", "Sempre a data de hoje"},
      {caption(OptionDefaultToSelected), "Seg\xc3\xban la fecha seleccionada en Excel ", "Conforme a data selecionada no Excel "},
      {caption(CheckUpdateCalendar), "Actualizar el calendario al cambiar la selecci\xc3\xb3n",
       "Atualizar o calend\xc3\xa1rio ao mudar a sele\xc3\xa7\xc3\xa3o"},
      {caption(CheckDoubleClick), "Doble-clic para seleccionar e insertar una fecha.", "Doble-clique para selecionar e inserir uma data."},
      {caption(OptionAutoFit), "Autoajustar el ancho de la columna", "Autoajustar a largura da coluna"},
      {caption(OptionShrinkToFit), "Reducir la fuente para ajustar", "Reduzir a fonte para caber"},
      {caption(OptionNoAdjustment), "Sin ajustes ('######' si la fecha no encaja)", "Nenhum ajuste ('######' Se data n\xc3\xa3o couber)"},
      {caption(CheckEnableWord), "Habilitar Dayloom en Word", "Habilitar o Dayloom no Word"},
      {caption(OptionDefaultToTodayWord), "Siempre la fecha de hoy", "Sempre a data de hoje"},
      {caption(OptionDefaultToSelectedWord), "Seg\xc3\xban la fecha seleccionada en Word", "Conforme a data selecionada no Word"},
      {caption(CheckDoubleClickWord), "Doble-clic para seleccionar e insertar una fecha.", "Doble-clique para selecionar e inserir uma data."},
      {caption(OptionShowInWordDayloMenu), "Mostrar los comandos de Dayloom en un men\xc3\xba propio.",
       "Mostrar os comandos do Dayloom em um menu pr\xc3\xb3prio."},
      {caption(OptionShowInWordlToolsMenu), "Mostrar los comandos de Dayloom en el men\xc3\xba Herramientas de Word",
       "Mostrar os comandos do Dayloom no menu Ferramentas do Word"},
      {caption(CommandHelp), "Ayuda", "Ajuda"},
      {tip(CommandHelp), "Clic para abrir la ayuda de estas opciones.", "Clique para abrir a ajuda destas op\xc3\xa7\xc3\xb5" "es."},
  };
  // The rows are applied in table order and nothing is caught here. If a setter raises, the rows
  // before it stay translated and the rest keep their former text; step in loadOptionsSteps then
  // decides whether loading goes on.
  for (const Text& t : texts) t.set(es ? t.spanish : t.portuguese);
}

}  // namespace dayloom
