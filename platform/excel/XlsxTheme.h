#pragma once
// Theme colours of a workbook file. The model has no theme, so colours given as a theme slot and
// tint become plain RGB as the file is read; a font's text colour without a tint stays automatic,
// which is what writers mean by it.
#include <cstdint>
#include <vector>

#include <pugixml.hpp>

namespace excel::xlsx {

// 0xRRGGBB of each slot in the order the theme attribute counts them (light 1, dark 1, light 2,
// dark 2, accents 1-6, hyperlink, followed hyperlink); empty when the part has no colour scheme.
std::vector<std::uint32_t> readThemeColors(const pugi::xml_document& theme);

// Rewrites theme="n" tint="t" colours of a styles or shared-strings part as rgb="FFRRGGBB".
void resolveThemeColors(pugi::xml_document& part, const std::vector<std::uint32_t>& colors);

// A colour lightened (tint > 0) or darkened (tint < 0) by the fraction tint, as the file format defines it.
std::uint32_t tinted(std::uint32_t rgb, double tint);

}  // namespace excel::xlsx
