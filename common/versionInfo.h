#pragma once
// The Windows version as the about box and the installer show it. Each call asks Windows afresh and
// keeps that call's answer; a failed call leaves the numbers of a blank record (0.0).
#include <functional>
#include <string>

#include "platform/win/SystemInfo.h"

namespace dayloom {

class versionInfo {
 public:
  using Query = std::function<bool(win::OSVERSIONINFO*)>;
  // The query is Windows' own unless a caller (a test) stands in another machine.
  explicit versionInfo(Query query = &win::GetVersionEx) : query_(std::move(query)) {}

  // "10.0": major, a point, minor.
  std::string getVersion();
  // 10.0 for Windows 10, 6.1 for Windows 7.
  float getVersionAsSingle();

  bool lastResult() const { return lastResult_; }
  const win::OSVERSIONINFO& record() const { return record_; }

 private:
  void ask();

  Query query_;
  win::OSVERSIONINFO record_;
  bool lastResult_ = false;
};

}  // namespace dayloom
