#include "platform/net/HttpError.h"

#include "platform/vb/Error.h"

namespace net::err {

std::string text(int number) {
  switch (number) {
    case Timeout: return "The operation timed out";
    case InvalidUrl: return "The URL is invalid";
    case UnrecognizedScheme: return "The URL does not use a recognized protocol";
    case NameNotResolved: return "The server name or address could not be resolved";
    case CannotConnect: return "A connection with the server could not be established";
    case ConnectionError: return "The connection with the server was terminated abnormally";
    case CannotCallBeforeOpen: return "The requested operation cannot be carried out before the Open method is called";
    case CannotCallBeforeSend: return "The requested operation cannot be carried out before the Send method is called";
    case HeaderNotFound: return "The requested header was not found";
    case InvalidServerResponse: return "The server returned an invalid or unrecognized response";
    case InvalidHeader: return "The header could not be added because it is not valid";
    case RedirectFailed:
      return "The redirection failed because either the scheme changed or all attempts made to redirect failed";
    case SecureFailure: return "A security error occurred";
    case ResponseTooLarge: return "The response is larger than the size limit";
    default: return "An internal error occurred";
  }
}

void raise(int number, const std::string& detail) {
  std::string description = text(number);
  if (!detail.empty()) description += " (" + detail + ")";
  vb::raise(number, description);
}

}  // namespace net::err
