// A program that needs windows and finds no X server says why and exits with status 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/forms/fltk/Screen.h"
#include "platform/vb/Error.h"

namespace forms {
namespace {

// What a program does with the error: print it and exit 1.
[[noreturn]] void programOpeningTheScreen(const char* display) {
  if (display) setenv("DISPLAY", display, 1);
  else unsetenv("DISPLAY");
  try {
    openScreen();
  } catch (const vb::Error& e) {
    std::fprintf(stderr, "%s\n", e.description().c_str());
    std::exit(1);
  }
  std::exit(0);
}

TEST(NoDisplayTest, ProgramsSayWhyAndExitWithStatusOne) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(programOpeningTheScreen(nullptr), ::testing::ExitedWithCode(1),
              "^No X display: DISPLAY is not set; windows need an X server \\(a desktop, or xvfb-run\\)\n$");
  EXPECT_EXIT(programOpeningTheScreen(""), ::testing::ExitedWithCode(1), "DISPLAY is not set");
  EXPECT_EXIT(programOpeningTheScreen(":4711"), ::testing::ExitedWithCode(1),
              "^No X display: cannot reach the display \":4711\"; windows need an X server");
}

}  // namespace
}  // namespace forms
