#include "addin/shared/GoodAnyProject_Office.h"

#include <array>
#include <fstream>
#include <string>

#include "platform/com/Creation.h"
#include "platform/com/RunningObjectTable.h"
#include "platform/forms/Control.h"
#include "platform/vb/Strings.h"
#include "platform/win/Environment.h"
#include "platform/win/Paths.h"
#include "platform/win/ShellExecute.h"

namespace dayloom {

namespace {

// Writes the probe and asks for its program; "" when either fails.
std::string programForProbe(const std::string& fileName) {
  try {
    const std::string path = win::Environ("TEMP") + "\\" + fileName;
    {
      std::ofstream out(win::windowsToHost(path), std::ios::binary | std::ios::trunc);
      out << "OC\r\n";
      if (!out.flush()) return {};
    }
    std::string program;
    if (win::FindExecutable(path, "", program) <= 32) return {};
    return program;
  } catch (...) {
    return {};
  }
}

bool probeOpensWith(const std::string& fileName, const std::string& marker) {
  return vb::UCase(programForProbe(fileName)).find(marker) != std::string::npos;
}

template <typename Attempt>
std::shared_ptr<com::Dispatch> attempt(Attempt&& step) {
  try {
    return step();
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

bool isWordDefaultForDoc() { return probeOpensWith("OC_temp.doc", "WORD"); }

bool isExcelDefaultForXls() {
  return probeOpensWith("OC_temp.xls", "EXCEL") || probeOpensWith("OC_temp.xlsx", "EXCEL");
}

std::shared_ptr<com::Dispatch> getOfficeAppObject(std::string_view progID, bool* wasRunning) {
  const std::string id(progID);
  if (wasRunning) *wasRunning = true;
  if (auto o = attempt([&] { return com::GetActiveObject(id); })) return o;
  if (wasRunning) *wasRunning = false;
  if (auto o = attempt([&] { return com::CreateObject(id); })) return o;
  if (auto o = attempt([&] { return com::GetObject(std::string_view(id), std::nullopt); })) return o;
  const std::string lower = vb::LCase(id);
  if (lower.find("excel") == std::string::npos && lower.find("word") == std::string::npos &&
      lower.find("outlook") == std::string::npos)
    return nullptr;
  static constexpr std::array<const char*, 3> kVersions = {".12", ".14", ".15"};
  for (const char* v : kVersions)
    if (auto o = attempt([&] { return com::CreateObject(id + v); })) return o;
  if (wasRunning) *wasRunning = true;
  for (const char* v : kVersions)
    if (auto o = attempt([&] { return com::GetActiveObject(id + v); })) return o;
  if (wasRunning) *wasRunning = false;
  return nullptr;
}

bool isOptionOrCheckedBox(const forms::Control& control, std::int16_t value) {
  try {
    const std::string type = vb::LCase(control.typeName());
    return type == "optionbutton" || (type == "checkbox" && value != 0);
  } catch (...) {
    return false;
  }
}

}  // namespace dayloom
