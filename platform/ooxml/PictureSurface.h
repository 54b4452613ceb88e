#pragma once
// Pictures to and from cairo's image surfaces. Cairo keeps colours premultiplied by alpha and a
// picture does not: the conversion both ways lives here and nowhere else.
#include <cairo.h>

#include <cstdint>
#include <memory>

#include "platform/win/Input.h"

namespace ooxml {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// Any image surface, of whatever format a PNG read gave, as straight ARGB pixels.
win::Picture pictureOf(cairo_surface_t* surface);
// An ARGB surface holding the picture; at least 1 by 1, since a PNG cannot be empty.
Surface surfaceOf(const win::Picture& picture);
// A straight pixel as it comes back from a PNG read through a premultiplied surface: partly
// transparent colours keep that round trip's rounding, a transparent pixel reads as 0.
std::uint32_t throughSurface(std::uint32_t straight);

}  // namespace ooxml
