#pragma once
// A new workbook of one sheet, with short ways to write a cell and read it back.
#include <gtest/gtest.h>

#include <string>

#include "platform/excel/Application.h"
#include "platform/vb/Variant.h"

namespace excel::test {

class SheetTest : public ::testing::Test {
 protected:
  Application app;
  Workbook& wb = app.Workbooks().Add();
  Worksheet ws = wb.Worksheets()(1);

  void set(const char* a, vb::Variant v) { ws.Range(a).setValue(v); }
  double num(const char* a) { return ws.Range(a).Value().numberValue(); }
  std::string formula(const char* a) { return ws.Range(a).Formula().stringValue(); }
};

}  // namespace excel::test
