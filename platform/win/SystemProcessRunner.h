#pragma once
// The runner that starts real processes: our programs through posix_spawn with an argument vector,
// the command stand-ins inside this process, addresses and documents through the desktop's opener.
#include <memory>
#include <string>
#include <vector>

#include "platform/win/Process.h"

namespace win {

class SystemProcessRunner : public ProcessRunner {
 public:
  // opener: the program (with any leading arguments of its own) that opens an address or a file for
  // the user; it gets the target as its one further argument.
  explicit SystemProcessRunner(std::vector<std::string> opener = {"xdg-open"});
  ~SystemProcessRunner() override;

  std::uint32_t start(const Launch& launch) override;
  void open(const std::string& target) override;
  std::optional<ProcessStatus> status(std::uint32_t pid) override;
  bool wait(std::uint32_t pid, std::optional<std::chrono::milliseconds> timeout) override;

 private:
  struct Children;
  std::uint32_t finishedAtOnce(std::uint32_t exitCode);
  std::uint32_t startStandIn(const std::string& name, const Launch& launch, bool& handled);

  std::shared_ptr<Children> children_;
  std::vector<std::string> opener_;
};

}  // namespace win
