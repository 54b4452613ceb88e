/*
 * Finds the character width that gives a column a wanted width in points, by setting, measuring
 * and correcting. fitColumnWidth scales a characters-per-point factor by the relative error and
 * reaches the column through ColumnGauge, which SetColumnWidth binds to a real range.
 * matchColumnWidth follows the slope between two probe widths instead, and raises where the other
 * two report. widenToPage hands the page's missing points to SetColumnWidth.
 */
#include "addin/builder/ColumnWidthPoints.h"

#include <algorithm>
#include <cmath>

#include "addin/builder/BuilderSteps.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "platform/vb/Error.h"

namespace dayloom::builder {
namespace {

constexpr float kCharactersPerPoint = 0.177778f;  // a first guess that the measurements correct
constexpr double kClose = 0.03;
constexpr double kPortraitPoints = 485, kLandscapePoints = 630;  // the printable page width
constexpr int kMostSettings = 7;  // each one is a write and a read across the automation interface

class RangeGauge final : public ColumnGauge {
 public:
  // Writes go to the entire columns, but the measuring handle is the first column alone, because
  // the Width of a wider range is the sum of its columns.
  explicit RangeGauge(const excel::Range& range) : columns_(range.EntireColumn()), first_(range.Columns(1)) {}
  void setColumnWidth(float characters) override { columns_.setColumnWidth(characters); }
  float width() const override { return static_cast<float>(first_.Width()); }

 private:
  excel::Range columns_;
  excel::Range first_;
};

}  // namespace

void fitColumnWidth(ColumnGauge& column, float points) noexcept {
  reported(
      [&] {
        // The relative error divides by the wanted width.
        if (!(points > 0)) vb::raise(vb::err::DivisionByZero);
        float factor = kCharactersPerPoint;
        float units = factor * points;
        float error = 1;
        // The starting error of 1 forces a first setting. For 100 points that is 17.78 characters;
        // if it measures 80, the error is -0.2, the factor grows by a fifth to 0.2133 and the next
        // setting is 21.33.
        for (int passes = 0; passes < kMostSettings && !(std::fabs(error) < kClose);) {
          column.setColumnWidth(units);
          error = (column.width() - points) / points;
          if (std::fabs(error) > kClose) {
            factor = error <= 0 ? std::fabs(factor * std::fabs(error) + factor) : std::fabs(factor - factor * std::fabs(error));
            units = factor * points;
          }
          ++passes;
        }
      },
      [](const std::string& d) { ReportError("SetColumnWidth error: " + d, ""); });
}

void SetColumnWidth(const excel::Range& range, float points) noexcept {
  reported(
      [&] {
        RangeGauge gauge(range);
        fitColumnWidth(gauge, points);
      },
      [](const std::string& d) { ReportError("SetColumnWidth error: " + d, ""); });
}

void matchColumnWidth(const excel::Range& range, double points) {
  excel::Range column = range.Columns(1).EntireColumn();
  constexpr double kLow = 10, kHigh = 20, kHalfPixel = 0.375, kMostCharacters = 255;
  column.setColumnWidth(kLow);
  const double low = column.Width();
  column.setColumnWidth(kHigh);
  const double slope = (column.Width() - low) / (kHigh - kLow);
  if (!(slope > 0)) vb::raise(vb::err::DivisionByZero);
  // If 10 characters measure 57 points and 20 measure 109.5, the slope is 5.25, and 120 points
  // need 10 + 63 / 5.25 = 22 characters.
  double characters = kLow + (points - low) / slope;
  for (int pass = 0; pass < kMostSettings; ++pass) {
    characters = std::clamp(characters, 0.0, kMostCharacters);
    column.setColumnWidth(characters);
    const double off = points - column.Width();
    if (std::fabs(off) < kHalfPixel) break;
    characters += off / slope;
  }
}

bool widenToPage(const excel::Worksheet& sheet, const char* columnName, bool isLandscape) {
  const double width = sheet.Range("Print_Area").Width();
  const double target = isLandscape ? kLandscapePoints : kPortraitPoints;
  if (width >= target) return false;
  const excel::Range column = sheet.Range(columnName);
  // The one column takes the whole shortfall: at 60 points in a 450-point portrait area it is
  // asked for 60 + 485 - 450 = 95.
  SetColumnWidth(column, static_cast<float>(column.Width() + target - width));
  return true;
}

}  // namespace dayloom::builder
