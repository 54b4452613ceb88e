#pragma once
// libcurl, loaded on the first exchange rather than with the program: most runs never download,
// and loading libcurl with its TLS, Kerberos and LDAP libraries costs every start some milliseconds.
#include <curl/curl.h>

namespace net {

// The libcurl functions the product calls, bound once per process. Raises InternalError ("libcurl
// could not start") when the library cannot be loaded, lacks one of them, or fails to initialise.
struct CurlLibrary {
  CURLcode (*global_init)(long flags);
  CURL* (*easy_init)();
  void (*easy_cleanup)(CURL*);
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
  CURLcode (*easy_perform)(CURL*);
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
  const char* (*easy_strerror)(CURLcode);
  curl_slist* (*slist_append)(curl_slist*, const char*);
  void (*slist_free_all)(curl_slist*);
};
const CurlLibrary& curl();

}  // namespace net
