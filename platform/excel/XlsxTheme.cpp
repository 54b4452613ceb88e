#include "platform/excel/XlsxTheme.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace excel::xlsx {

namespace {

std::string_view localName(std::string_view name) {
  std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node findLocal(pugi::xml_node root, std::string_view name) {
  return root.find_node([&](pugi::xml_node n) { return localName(n.name()) == name; });
}

std::uint32_t slotColor(pugi::xml_node slot) {
  for (auto c : slot.children()) {
    std::string_view kind = localName(c.name());
    const char* hex = kind == "srgbClr" ? c.attribute("val").value() : kind == "sysClr" ? c.attribute("lastClr").value() : "";
    if (*hex) return static_cast<std::uint32_t>(std::strtoul(hex, nullptr, 16)) & 0xFFFFFFu;
  }
  return 0;
}

struct Hls {
  double h, l, s;
};

Hls toHls(double r, double g, double b) {
  double hi = std::max({r, g, b}), lo = std::min({r, g, b}), l = (hi + lo) / 2;
  if (hi == lo) return {0, l, 0};
  double d = hi - lo, s = l > 0.5 ? d / (2 - hi - lo) : d / (hi + lo), h;
  if (hi == r) h = (g - b) / d + (g < b ? 6 : 0);
  else if (hi == g) h = (b - r) / d + 2;
  else h = (r - g) / d + 4;
  return {h / 6, l, s};
}

double hueToRgb(double p, double q, double t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 0.5) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

}  // namespace

std::uint32_t tinted(std::uint32_t rgb, double tint) {
  if (tint == 0 || !std::isfinite(tint)) return rgb;
  tint = std::clamp(tint, -1.0, 1.0);
  Hls c = toHls(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
  c.l = tint < 0 ? c.l * (1 + tint) : c.l * (1 - tint) + tint;
  std::array<double, 3> out{c.l, c.l, c.l};
  if (c.s != 0) {
    double q = c.l < 0.5 ? c.l * (1 + c.s) : c.l + c.s - c.l * c.s, p = 2 * c.l - q;
    out = {hueToRgb(p, q, c.h + 1.0 / 3), hueToRgb(p, q, c.h), hueToRgb(p, q, c.h - 1.0 / 3)};
  }
  auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  return byte(out[0]) << 16 | byte(out[1]) << 8 | byte(out[2]);
}

std::vector<std::uint32_t> readThemeColors(const pugi::xml_document& theme) {
  auto scheme = findLocal(theme.document_element(), "clrScheme");
  if (!scheme) return {};
  std::vector<std::uint32_t> byName;
  for (auto slot : scheme.children())
    if (slot.type() == pugi::node_element) byName.push_back(slotColor(slot));
  // The scheme lists dark 1 before light 1 (and dark 2 before light 2); the theme index swaps them.
  if (byName.size() >= 4) {
    std::swap(byName[0], byName[1]);
    std::swap(byName[2], byName[3]);
  }
  return byName;
}

void resolveThemeColors(pugi::xml_document& part, const std::vector<std::uint32_t>& colors) {
  struct Walker : pugi::xml_tree_walker {
    const std::vector<std::uint32_t>* colors;
    bool for_each(pugi::xml_node& node) override {
      auto theme = node.attribute("theme");
      if (node.type() != pugi::node_element || !theme || node.attribute("rgb")) return true;
      unsigned slot = theme.as_uint(~0u);
      double tint = node.attribute("tint").as_double();
      std::string_view parent = node.parent().name();
      bool textColor = std::string_view(node.name()) == "color" && (parent == "font" || parent == "rPr");
      if (slot >= colors->size() || (textColor && slot == 1 && tint == 0)) return true;
      char argb[9];
      std::snprintf(argb, sizeof argb, "FF%06X", static_cast<unsigned>(tinted((*colors)[slot], tint)));
      node.remove_attribute("theme");
      node.remove_attribute("tint");
      node.append_attribute("rgb") = argb;
      return true;
    }
  } walker;
  walker.colors = &colors;
  if (!colors.empty()) part.traverse(walker);
}

}  // namespace excel::xlsx
