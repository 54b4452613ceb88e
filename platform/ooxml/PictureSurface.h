#pragma once
// Pictures to and from cairo's image surfaces. Cairo keeps colours premultiplied by alpha and a
// picture does not: the conversion both ways lives here and nowhere else.
#include <cairo.h>

#include <memory>

#include "platform/win/Input.h"

namespace ooxml {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// Any image surface, of whatever format a PNG read gave, as straight ARGB pixels.
win::Picture pictureOf(cairo_surface_t* surface);
// An ARGB surface holding the picture; at least 1 by 1, since a PNG cannot be empty.
Surface surfaceOf(const win::Picture& picture);

}  // namespace ooxml
