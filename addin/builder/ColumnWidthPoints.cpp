#include "addin/builder/ColumnWidthPoints.h"

#include <cmath>

#include "addin/builder/BuilderSteps.h"
#include "addin/shared/ErrorsAndLogger.h"

namespace dayloom::builder {

void SetColumnWidth(const excel::Range& range, double points) noexcept {
  reported(
      [&] {
        if (points <= 0) return;
        excel::Range columns = range.EntireColumn();
        double factor = 0.177778;
        for (int attempt = 0; attempt < 7; ++attempt) {
          columns.setColumnWidth(points * factor);
          const double error = (columns.Columns(1).Width() - points) / points;
          if (std::fabs(error) < 0.03) return;
          factor *= error < 0 ? 1 + std::fabs(error) : 1 - std::fabs(error);
        }
      },
      [](const std::string& d) { ReportError("SetColumnWidth error: " + d, ""); });
}

}  // namespace dayloom::builder
