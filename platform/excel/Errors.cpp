#include "platform/excel/Errors.h"

#include <string>

#include "platform/vb/Error.h"

namespace excel {
namespace {

[[noreturn]] void unable(std::string_view verb, std::string_view property, std::string_view ofClass) {
  std::string text = "Unable to " + std::string(verb) + " the " + std::string(property) + " property";
  if (!ofClass.empty()) text += " of the " + std::string(ofClass) + " class";
  raiseApplicationError(text);
}

}  // namespace

void raiseApplicationError(std::string_view description) {
  vb::raise(vb::err::ApplicationDefined, description.empty() ? vb::errorText(vb::err::ApplicationDefined) : std::string(description));
}

void raiseUnableToSet(std::string_view property, std::string_view ofClass) { unable("set", property, ofClass); }

void raiseUnableToGet(std::string_view property, std::string_view ofClass) { unable("get", property, ofClass); }

}  // namespace excel
