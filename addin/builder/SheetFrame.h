#pragma once
// The part of the agenda, table and schedule frame that puts a copy of a template sheet in place.
#include <functional>
#include <optional>
#include <string>

#include "platform/excel/Application.h"
#include "platform/excel/Worksheet.h"
#include "platform/vb/Error.h"

namespace dayloom::builder {

using StepRunner = std::function<void(std::function<void()>)>;

template <class T>
T& live(std::optional<T>& object) {
  if (!object) vb::raise(vb::err::ObjectVariableNotSet);
  return *object;
}

enum class Placement {
  AfterTarget,         // a new workbook only without a target or an active workbook
  AfterOpenXmlTarget,  // a target in an old-format workbook also gets a new workbook, in format 51
};

// Shows the add-in's template sheet, copies it after the target (or the first sheet of a new
// workbook), hides it very hidden again and hands back the copy. Each statement runs as a step, so
// a failure is reported and the template still ends hidden; nullopt when no copy was made, so that
// nothing is ever written to the user's own sheet.
std::optional<excel::Worksheet> placeTemplateCopy(excel::Application* app, excel::Workbook* addin, const std::string& sheetName,
                                                  const std::optional<excel::Worksheet>& after, Placement placement,
                                                  const StepRunner& step);

}  // namespace dayloom::builder
