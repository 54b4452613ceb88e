#pragma once
// The notice shown when 64-bit Office is found: only the stand-alone calendar will work, with a link
// to the compatibility page for the Office version.
#include <string>

#include "platform/forms/Buttons.h"
#include "platform/forms/Form.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/Label.h"

namespace dayloom::bitcheck {

// The maker's site the compatibility pages live on.
inline constexpr const char* kSiteAddress = "https://www.korvelworks.com";

class Form64BitCheck : public forms::Form {
 public:
  Form64BitCheck();

  forms::Image& Image1;
  forms::Label& Label1;
  forms::Label& Label2;
  forms::CommandButton& Command1;

  // Sets the notice text and the page for an Office version; call before showing.
  void init(int officeVersion);
  // The page a click on the address opens.
  const std::string& page() const { return page_; }

 private:
  void Form_Load();
  void Label2_Click();
  std::string page_;
};

}  // namespace dayloom::bitcheck
