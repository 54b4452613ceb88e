#pragma once
// Run-time errors with VB's numbers, and the two ways the product handles them:
// steps whose errors are ignored, and the developer switch that lets failures surface.
#include <functional>
#include <stdexcept>
#include <exception>
#include <string>

namespace vb {

// VB's error numbers used across the product.
namespace err {
inline constexpr int InvalidProcedureCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int OutOfMemory = 7;
inline constexpr int SubscriptOutOfRange = 9;
inline constexpr int DivisionByZero = 11;
inline constexpr int TypeMismatch = 13;
inline constexpr int BadFileNameOrNumber = 52;
inline constexpr int FileNotFound = 53;
inline constexpr int BadFileMode = 54;
inline constexpr int FileAlreadyOpen = 55;
inline constexpr int FileAlreadyExists = 58;
inline constexpr int DiskFull = 61;
inline constexpr int InputPastEnd = 62;
inline constexpr int PermissionDenied = 70;
inline constexpr int PathFileAccessError = 75;
inline constexpr int PathNotFound = 76;
inline constexpr int ObjectVariableNotSet = 91;
inline constexpr int InvalidUseOfNull = 94;
inline constexpr int CantCreateObject = 429;
inline constexpr int ObjectDoesntSupport = 438;
inline constexpr int ArgumentNotOptional = 449;
inline constexpr int KeyAlreadyAssociated = 457;
inline constexpr int ApplicationDefined = 1004;
}  // namespace err

// VB's own text for a number ("Type mismatch", "File not found" ...); "Application-defined or
// object-defined error" for numbers it does not know.
std::string errorText(int number);

class Error : public std::runtime_error {
 public:
  Error(int number, std::string description, std::string source = {});
  explicit Error(int number);  // with VB's own text

  int number() const noexcept { return number_; }
  const std::string& description() const noexcept { return description_; }
  const std::string& source() const noexcept { return source_; }

 private:
  int number_;
  std::string description_;
  std::string source_;
};

// What a failure says: its description, or VB's text for its number when it has none.
inline std::string errorText(const Error& e) { return e.description().empty() ? errorText(e.number()) : e.description(); }
// Any failure as a log line names it: a VB error's own description (empty when it has none), else
// what() says.
inline std::string describe(const std::exception& e) {
  const auto* vbError = dynamic_cast<const Error*>(&e);
  return vbError ? vbError->description() : e.what();
}

[[noreturn]] void raise(int number, std::string description = {});

// Runs a step whose errors are ignored (VB's "On Error Resume Next" around one statement).
// Returns false when the step failed. Running out of memory is no error a step may ignore: it
// propagates (std::bad_alloc) and ends the run.
bool resumeNext(const std::function<void()>& step);

// The same, answering as Err.Number does afterwards: the number of the VB error the step raised,
// 0 when it raised none. Failures that are not VB errors propagate.
int errorNumberOf(const std::function<void()>& step);

// Developer mode: the environment variable isTovRunning (any case, as Windows matches names) set to
// "1", read on every call.
bool isDeveloperRun() noexcept;

// For a handler that absorbs a failure outside developer mode and rethrows it inside:
// call from within a catch block; returns normally (absorbed) or rethrows the current exception.
void absorbOrRethrow();

}  // namespace vb
