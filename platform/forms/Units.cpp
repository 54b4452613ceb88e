#include "platform/forms/Units.h"

#include "platform/vb/Math.h"

namespace forms {

int twipsPerPixelAt(double dpi) { return static_cast<int>(vb::roundHalfEven(kTwipsPerInch / dpi)); }

double pixelsToTwips(double pixels, double twipsPerPixel) { return pixels * twipsPerPixel; }

long twipsToPixels(double twips, double twipsPerPixel) {
  return static_cast<long>(vb::roundHalfEven(twips / twipsPerPixel));
}

double snapToPixels(double twips, double twipsPerPixel) {
  return static_cast<double>(twipsToPixels(twips, twipsPerPixel)) * twipsPerPixel;
}

double pointsToPixels(double points, double dpi) { return points * dpi / kPointsPerInch; }

long wholePixels(double points, double dpi) {
  return static_cast<long>(vb::roundHalfEven(pointsToPixels(points, dpi)));
}

}  // namespace forms
