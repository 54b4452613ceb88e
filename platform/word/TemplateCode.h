#pragma once
// The code of a template, as Word runs a global template's macro project: a module beside the
// template's file ("Dayloom.dotm" → "Dayloom.dotm.so") that the host loads when it loads the
// template from the user's Word start-up folder. Its entry point, with C linkage,
//   void AutoExec(word::Application& app, word::Document& thisDocument);
// registers the template's macros (app.addMacro). The code reaches the main library only by
// ProgID, late-bound, as macros do.
#include <string>
#include <vector>

namespace word {

class Application;
class Document;

using AutoExecProc = void (*)(Application& app, Document& thisDocument);

// Loads the code beside the template's file and runs its AutoExec. False, with *error saying why,
// when it does not load or AutoExec fails; a template without code gives false with an empty *error.
bool openTemplateCode(Application& app, Document& thisDocument, std::string* error = nullptr);

// Loads the templates (.dotm, .dotx) of the user's Word start-up folder as global templates, each
// with its code; the reasons of those that failed go to *errors.
void loadStartupTemplates(Application& app, std::vector<std::string>* errors = nullptr);

}  // namespace word
