#pragma once
// The about box: versions, the install folder and the notes file, links to the maker's site, and the
// switch of the library's debug mode (Shift or Ctrl held while it opens).
#include "platform/forms/Buttons.h"
#include "platform/forms/Form.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/Label.h"

namespace dayloom {

class AboutD : public forms::Form {
 public:
  AboutD();

  forms::Label& LabelVersion;
  forms::Label& LabelDllVersion;
  forms::Label& Label6;
  forms::Label& LabelOSversion;
  forms::Label& Label7;
  forms::Label& LabelExcelVersion;
  forms::Label& LabelWordVersionx;
  forms::Label& LabelWordVersion;
  forms::Label& Label1;
  forms::Label& LabelPath;
  forms::Label& Label4;
  forms::Label& LabelHolidayFile;
  forms::Label& LabelErrorLog;
  forms::Label& LabelErrorLogfile;
  forms::Label& Label3;
  forms::Label& Label9;
  forms::Label& Label5;
  forms::Image& Image2;
  forms::CommandButton& Command1;

 private:
  void loaded();
  void translate();
  void openSite(const std::string& page);
  void copyLabel(const forms::Label& label);
};

}  // namespace dayloom
