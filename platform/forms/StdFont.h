#pragma once
// The standard font object. Controls own one each and watch its change notification, so that
// `label.font().setBold(true)` restyles the label at once, as in VB. Fonts are objects: copy one
// with clone() or assign().
#include <cstdint>
#include <memory>
#include <string>

#include "platform/forms/Event.h"
#include "platform/forms/TextMetrics.h"

namespace forms {

class StdFont {
 public:
  explicit StdFont(std::string name = "MS Sans Serif", double size = 8.25, bool bold = false);
  StdFont(const StdFont&) = delete;
  StdFont& operator=(const StdFont&) = delete;

  std::shared_ptr<StdFont> clone() const;
  // Takes every attribute of another font, with one notification ("") when anything changed.
  void assign(const StdFont& other);
  bool sameAs(const StdFont& other) const;

  const std::string& name() const { return name_; }
  double size() const { return size_; }
  bool bold() const { return weight_ >= 550; }
  bool italic() const { return italic_; }
  bool underline() const { return underline_; }
  bool strikethrough() const { return strikethrough_; }
  int weight() const { return weight_; }
  int charset() const { return charset_; }

  void setName(std::string name);
  void setSize(double points);  // raises Invalid property value (380) outside (0, 2160]
  void setBold(bool on);        // Weight 700 or 400
  void setItalic(bool on);
  void setUnderline(bool on);
  void setStrikethrough(bool on);
  void setWeight(int weight);   // 0..1000; Bold follows
  void setCharset(int charset);

  FontSpec spec() const;

  // Raised after an attribute changed, with the attribute's name ("Size", "Bold" ...).
  Signal<const std::string&> changed;

 private:
  void notify(const char* property);

  std::string name_;
  double size_;
  int weight_;
  bool italic_ = false;
  bool underline_ = false;
  bool strikethrough_ = false;
  int charset_ = 0;
};

}  // namespace forms
