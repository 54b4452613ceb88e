#pragma once
// The errors the HTTP objects raise, as vb::Error. Numbers are what VB code sees from the WinHttp
// request object: the WinHttp error code wrapped as an HRESULT (0x80070000 | code, negative as a
// 32-bit Long); the texts are WinHttp's own. No text ever names the address.
//
//   number          code   text
//   -2147012894     12002  The operation timed out
//   -2147012892     12004  An internal error occurred
//   -2147012891     12005  The URL is invalid
//   -2147012890     12006  The URL does not use a recognized protocol
//   -2147012889     12007  The server name or address could not be resolved
//   -2147012867     12029  A connection with the server could not be established
//   -2147012866     12030  The connection with the server was terminated abnormally
//   -2147012796     12100  The requested operation cannot be carried out before the Open method is called
//   -2147012795     12101  The requested operation cannot be carried out before the Send method is called
//   -2147012746     12150  The requested header was not found
//   -2147012744     12152  The server returned an invalid or unrecognized response
//   -2147012743     12153  The header could not be added because it is not valid   (our text)
//   -2147012740     12156  The redirection failed because either the scheme changed or all attempts
//                          made to redirect failed
//   -2147012721     12175  A security error occurred
//   -2147024673       223  The response is larger than the limit of N bytes     (our text)
#include <string>

namespace net::err {

constexpr int fromWin32(int code) { return static_cast<int>(0x80070000u | static_cast<unsigned>(code)); }

inline constexpr int Timeout = fromWin32(12002);
inline constexpr int InternalError = fromWin32(12004);
inline constexpr int InvalidUrl = fromWin32(12005);
inline constexpr int UnrecognizedScheme = fromWin32(12006);
inline constexpr int NameNotResolved = fromWin32(12007);
inline constexpr int CannotConnect = fromWin32(12029);
inline constexpr int ConnectionError = fromWin32(12030);
inline constexpr int CannotCallBeforeOpen = fromWin32(12100);
inline constexpr int CannotCallBeforeSend = fromWin32(12101);
inline constexpr int HeaderNotFound = fromWin32(12150);
inline constexpr int InvalidServerResponse = fromWin32(12152);
inline constexpr int InvalidHeader = fromWin32(12153);
inline constexpr int RedirectFailed = fromWin32(12156);
inline constexpr int SecureFailure = fromWin32(12175);
inline constexpr int ResponseTooLarge = fromWin32(223);  // ERROR_FILE_TOO_LARGE

// The text for one of the numbers above.
std::string text(int number);

// Raises vb::Error with the number and its text, and a detail after it when given.
[[noreturn]] void raise(int number, const std::string& detail = {});

}  // namespace net::err
