#pragma once
// Document and Documents. A document is a handle: every handle of a closed document raises 5825.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/word/Model.h"
#include "platform/word/Range.h"
#include "platform/word/Shapes.h"
#include "platform/word/Tables.h"

namespace word {

class FillFormat {
 public:
  explicit FillFormat(std::shared_ptr<detail::DocumentData> d) : d_(std::move(d)) {}
  // The picture file (a Windows path, PNG or BMP) embedded as the tiled page background.
  void UserTextured(std::string_view fileName);
  // The page colour; wdColorAutomatic when there is none.
  std::int32_t ForeColorRGB() const;
  void setForeColorRGB(std::int32_t bgr);

 private:
  std::shared_ptr<detail::DocumentData> d_;
};

class Background {
 public:
  explicit Background(std::shared_ptr<detail::DocumentData> d) : d_(std::move(d)) {}
  FillFormat Fill() const { return FillFormat(d_); }

 private:
  std::shared_ptr<detail::DocumentData> d_;
};

class Paragraphs {
 public:
  explicit Paragraphs(std::shared_ptr<detail::DocumentData> d) : d_(std::move(d)) {}
  int Count() const;  // paragraphs of the body and of table cells, as Word counts them
  word::Range Item(int index) const;  // 1-based
  word::Range operator()(int index) const { return Item(index); }

 private:
  std::shared_ptr<detail::DocumentData> d_;
};

class Document {
 public:
  explicit Document(std::shared_ptr<detail::DocumentData> d) : d_(std::move(d)) {}
  std::string Name() const;
  std::string FullName() const;  // the Windows path; the name until saved
  std::string Path() const;      // the folder; "" until saved
  word::Range Content() const;
  word::Range Range(long start, long end) const;
  word::Range Range() const { return Content(); }
  word::Paragraphs Paragraphs() const { return word::Paragraphs(d_); }
  word::Tables Tables() const { return word::Tables(d_); }
  word::Shapes Shapes() const { return word::Shapes(d_); }
  word::Background Background() const { return word::Background(d_); }
  bool Saved() const;
  void setSaved(bool saved);
  void Save();
  // A Windows path; the format from the extension when not given (a wdFormat... value).
  void SaveAs(std::string_view fileName, int fileFormat = -1);
  void Close(bool saveChanges = false);
  void Activate();
  int SaveFormat() const;

  bool isClosed() const { return !d_ || d_->closed; }
  const std::shared_ptr<detail::DocumentData>& data() const { return d_; }
  friend bool operator==(const Document& a, const Document& b) { return a.d_ == b.d_; }

 private:
  std::shared_ptr<detail::DocumentData> d_;
};

class Documents {
 public:
  explicit Documents(Application& app) : app_(&app) {}
  int Count() const;
  Document Item(int index) const;
  Document operator()(int index) const { return Item(index); }
  Document Item(std::string_view name) const;
  // A new document; from a template file (Windows path) when given, whose content it copies.
  Document Add(std::string_view templateFile = {});
  Document Open(std::string_view fileName);

 private:
  Application* app_;
};

}  // namespace word
