#include "platform/net/CurlLibrary.h"

#include <dlfcn.h>

#include "platform/net/HttpError.h"

namespace net {
namespace {

// The name the library has carried since its current interface began; the same file the link step
// would have recorded.
constexpr const char* kCurlSoname = "libcurl.so.4";

template <typename F>
void bind(void* handle, F*& function, const char* name, bool& complete) {
  function = reinterpret_cast<F*>(::dlsym(handle, name));
  if (!function) complete = false;
}

// Null when libcurl is missing or incomplete. The library stays loaded for the life of the process.
const CurlLibrary* load() {
  void* handle = ::dlopen(kCurlSoname, RTLD_LAZY | RTLD_LOCAL);
  if (!handle) return nullptr;
  static CurlLibrary library{};
  bool complete = true;
  bind(handle, library.global_init, "curl_global_init", complete);
  bind(handle, library.easy_init, "curl_easy_init", complete);
  bind(handle, library.easy_cleanup, "curl_easy_cleanup", complete);
  bind(handle, library.easy_setopt, "curl_easy_setopt", complete);
  bind(handle, library.easy_perform, "curl_easy_perform", complete);
  bind(handle, library.easy_getinfo, "curl_easy_getinfo", complete);
  bind(handle, library.easy_strerror, "curl_easy_strerror", complete);
  bind(handle, library.slist_append, "curl_slist_append", complete);
  bind(handle, library.slist_free_all, "curl_slist_free_all", complete);
  if (!complete || library.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
  return &library;
}

}  // namespace

const CurlLibrary& curl() {
  // Loaded and initialised once, by the first thread that asks; curl_global_init is not thread-safe.
  static const CurlLibrary* const library = load();
  if (!library) err::raise(err::InternalError, "libcurl could not start");
  return *library;
}

}  // namespace net
