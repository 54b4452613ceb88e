#pragma once
// Lengths of the forms layer. The model measures everything in twips (1/1440 inch); pixels come in
// only through the backend's twips per pixel (15 at 96 dpi, 12 at 120 dpi), and every conversion
// of a fraction to whole pixels rounds halves to the even neighbour.
namespace forms {

inline constexpr double kTwipsPerInch = 1440.0;
inline constexpr double kTwipsPerPoint = 20.0;
inline constexpr double kPointsPerInch = 72.0;

// Whole twips per pixel at a resolution: 1440 / dpi, rounded half-even (96 -> 15, 120 -> 12).
int twipsPerPixelAt(double dpi);

// Pixels to twips, exact.
double pixelsToTwips(double pixels, double twipsPerPixel);
// Twips to whole pixels, halves to even.
long twipsToPixels(double twips, double twipsPerPixel);
// A length snapped to whole pixels, in twips.
double snapToPixels(double twips, double twipsPerPixel);

constexpr double pointsToTwips(double points) { return points * kTwipsPerPoint; }
constexpr double twipsToPoints(double twips) { return twips / kTwipsPerPoint; }

// Points at a resolution to pixels, unrounded, and to whole pixels (halves to even).
double pointsToPixels(double points, double dpi);
long wholePixels(double points, double dpi);

}  // namespace forms
