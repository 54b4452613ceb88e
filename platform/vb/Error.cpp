#include "platform/vb/Error.h"

#include <exception>
#include <new>

#include "platform/vb/ProcessEnvironment.h"

namespace vb {

std::string errorText(int number) {
  switch (number) {
    case 3: return "Return without GoSub";
    case 5: return "Invalid procedure call or argument";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 9: return "Subscript out of range";
    case 10: return "This array is fixed or temporarily locked";
    case 11: return "Division by zero";
    case 13: return "Type mismatch";
    case 28: return "Out of stack space";
    case 52: return "Bad file name or number";
    case 53: return "File not found";
    case 54: return "Bad file mode";
    case 55: return "File already open";
    case 57: return "Device I/O error";
    case 58: return "File already exists";
    case 61: return "Disk full";
    case 62: return "Input past end of file";
    case 67: return "Too many files";
    case 68: return "Device unavailable";
    case 70: return "Permission denied";
    case 71: return "Disk not ready";
    case 74: return "Can't rename with different drive";
    case 75: return "Path/File access error";
    case 76: return "Path not found";
    case 91: return "Object variable or With block variable not set";
    case 92: return "For loop not initialized";
    case 93: return "Invalid pattern string";
    case 94: return "Invalid use of Null";
    case 380: return "Invalid property value";
    case 424: return "Object required";
    case 429: return "ActiveX component can't create object";
    case 438: return "Object doesn't support this property or method";
    case 440: return "Automation error";
    case 449: return "Argument not optional";
    case 450: return "Wrong number of arguments or invalid property assignment";
    case 457: return "This key is already associated with an element of this collection";
    default: return "Application-defined or object-defined error";
  }
}

Error::Error(int number, std::string description, std::string source)
    : std::runtime_error(description.empty() ? errorText(number) : description),
      number_(number),
      description_(description.empty() ? errorText(number) : std::move(description)),
      source_(std::move(source)) {}

Error::Error(int number) : Error(number, errorText(number)) {}

void raise(int number, std::string description) { throw Error(number, std::move(description)); }

bool resumeNext(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
    return false;
  }
}

int errorNumberOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const Error& e) {
    return e.number();
  }
  return 0;
}

bool isDeveloperRun() noexcept {
  try {
    return processVariable("isTovRunning") == "1";
  } catch (...) {
    return false;
  }
}

void absorbOrRethrow() {
  if (isDeveloperRun()) std::rethrow_exception(std::current_exception());
}

}  // namespace vb
