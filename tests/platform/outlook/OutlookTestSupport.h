/*
 * Gives each test its own calendar store and machine zone, and drives the object model by member
 * name, as a late-bound client would. SetUp builds the store on disk and points the environment at
 * it before it opens a prefix and registers the class there; only then can application() create
 * the object by its name. The helpers chain from there: a folder gives Items, expanded() prepares
 * them and walk() turns them into strings to compare. TearDown quits a running application before
 * it takes that ground away.
 */
#pragma once
// A store, a prefix whose registry holds Outlook's class, a machine zone, and short late-bound calls.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "OutlookFixture.h"
#include "platform/com/Creation.h"
#include "platform/com/Dispatch.h"
#include "platform/com/RunningObjectTable.h"
#include "platform/ical/Civil.h"
#include "platform/outlook/Dispatch.h"
#include "platform/outlook/Filter.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/win/Prefix.h"
#include "platform/win/Environment.h"

namespace outlooktest {

using V = vb::Variant;

using win::ScopedEnv;

inline V call(const V& object, const char* member, std::vector<V> args = {}) {
  return com::CallByName(object, member, com::CallType::Method, std::move(args));
}
inline V get(const V& object, const char* member, std::vector<V> args = {}) {
  return com::CallByName(object, member, com::CallType::Get, std::move(args));
}
inline void let(const V& object, const char* member, V value) {
  com::CallByName(object, member, com::CallType::Let, std::vector<V>{std::move(value)});
}
// "20250306T150000", the local start or end of an item.
inline std::string stamp(const V& date) { return ical::basicStamp(ical::fromSerial(vb::CDate(date))); }

// Returns 0 when f raises nothing, and then leaves description as it was. Exceptions other than
// vb::Error pass through to the test.
inline int errorOf(const std::function<void()>& f, std::string* description = nullptr) {
  try {
    f();
  } catch (const vb::Error& e) {
    if (description) *description = e.description();
    return e.number();
  }
  return 0;
}

class OutlookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run at the same time in separate directories.
    dir = std::filesystem::temp_directory_path() /
          ("dayloom_outlook_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    store = buildStore(dir / "store");
    storeEnv = std::make_unique<ScopedEnv>("DAYLOOM_OUTLOOK_STORE", store.string());
    zone = std::make_unique<ScopedEnv>("TZ", "Europe/Berlin");
    prefix = std::make_unique<win::ScopedPrefix>();
    outlook::registerOutlookApplicationClass();
  }
  void TearDown() override {
    if (auto running = com::GetActiveObject("Outlook.Application")) running->call("Quit");
    prefix.reset();
    zone.reset();
    storeEnv.reset();
    std::filesystem::remove_all(dir);
  }
  static V application() { return V(com::CreateObject("Outlook.Application")); }
  static V calendarFolder() { return call(call(application(), "GetNamespace", {"MAPI"}), "GetDefaultFolder", {9}); }
  // Items sorted by start with recurrences, as the calendar reader asks for them.
  static V expanded(const V& folder) {
    // One Items object is kept through all three steps, because the order and the flag are set on
    // it and not on the folder.
    V items = get(folder, "Items");
    call(items, "Sort", {"[Start]"});
    let(items, "IncludeRecurrences", true);
    return items;
  }
  // "Subject@start" of every item, in order, until Nothing.
  static std::vector<std::string> walk(const V& items, std::size_t cap = 1000) {
    std::vector<std::string> out;
    // Indexes start at 1. The end is found by Nothing and not by Count, which is no real number
    // for expanded series; cap stops an endless one.
    for (std::int32_t i = 1; out.size() < cap; ++i) {
      V item = call(items, "Item", {i});
      if (item.isNothing()) break;
      out.push_back(vb::CStr(get(item, "Subject")) + "@" + stamp(get(item, "Start")));
    }
    return out;
  }

  std::filesystem::path dir, store;
  std::unique_ptr<ScopedEnv> storeEnv, zone;
  std::unique_ptr<win::ScopedPrefix> prefix;
};

}  // namespace outlooktest
