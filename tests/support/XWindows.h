#pragma once
// X windows in the tests that run under xvfb-run (label gui): a top-level window of the program found
// by its WM_CLASS, and what the server shows of a window, as a picture. Include it after the model's
// headers: X11's macros (None, KeyPress ...) clash with their names.
#include <cstddef>
#include <functional>
#include <string>

#include "platform/win/Input.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace forms::testing {

// The first top-level window the test accepts; 0 when none is.
inline Window firstTopLevel(Display* d, const std::function<bool(Window)>& accept) {
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  Window found = 0;
  XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n);
  for (unsigned i = 0; i < n && !found; ++i)
    if (accept(children[i])) found = children[i];
  if (children) XFree(children);
  return found;
}

// 0 when there is none (viewableOnly: none that is mapped and shown).
inline Window findTopLevel(Display* d, const std::string& windowClass, bool viewableOnly = false) {
  return firstTopLevel(d, [&](Window w) {
    XWindowAttributes a{};
    if (viewableOnly && (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable)) return false;
    XClassHint hint{};
    if (!XGetClassHint(d, w, &hint)) return false;
    const bool match = hint.res_class && windowClass == hint.res_class;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return match;
  });
}

// The whole window as the server holds it; empty when it cannot be read.
inline win::Picture grabWindow(Display* d, Window w) {
  XWindowAttributes a{};
  win::Picture p;
  if (!XGetWindowAttributes(d, w, &a)) return p;
  XImage* image = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (!image) return p;
  p.width = a.width;
  p.height = a.height;
  p.pixels.resize(static_cast<std::size_t>(a.width) * a.height);
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      p.pixels[static_cast<std::size_t>(y) * a.width + x] = 0xFF000000u | (XGetPixel(image, x, y) & 0xFFFFFFu);
  XDestroyImage(image);
  return p;
}

}  // namespace forms::testing
