#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/excel/Bands.h"

namespace {

using excel::Bands;

// "2-4=7 9=1": each run with its value.
std::string runsOf(const Bands<int>& b) {
  std::string out;
  for (const auto& [first, run] : b)
    out += (out.empty() ? "" : " ") + std::to_string(first) + (run.last != first ? "-" + std::to_string(run.last) : "") + "=" +
           std::to_string(run.value);
  return out;
}

TEST(Bands, RunsSplitAndJoinAsValuesChange) {
  struct Case {
    const char* what;
    std::function<void(Bands<int>&)> change;
    std::string runs;
  };
  auto start = [](Bands<int>& b) {
    b.set(1, 10, 5);
    b.set(20, 30, 6);
  };
  const Case cases[] = {
      {"a run inside another splits it", [](Bands<int>& b) { b.set(4, 6, 9); }, "1-3=5 4-6=9 7-10=5 20-30=6"},
      {"an equal value joins both neighbours", [](Bands<int>& b) { b.set(11, 19, 5), b.set(20, 30, 5); }, "1-30=5"},
      {"over the ends of two runs", [](Bands<int>& b) { b.set(8, 25, 7); }, "1-7=5 8-25=7 26-30=6"},
      {"erasing the middle", [](Bands<int>& b) { b.erase(3, 22); }, "1-2=5 23-30=6"},
      {"erasing where nothing is", [](Bands<int>& b) { b.erase(12, 18); }, "1-10=5 20-30=6"},
      {"inserting inside a run opens a gap", [](Bands<int>& b) { b.insert(5, 3, 100); }, "1-4=5 8-13=5 23-33=6"},
      {"inserting pushes runs off the end", [](Bands<int>& b) { b.insert(15, 75, 100); }, "1-10=5 95-100=6"},
      {"removing closes up and joins", [](Bands<int>& b) { b.set(20, 30, 5), b.remove(8, 14); }, "1-16=5"},
      {"removing across runs", [](Bands<int>& b) { b.remove(9, 13); }, "1-8=5 9-17=6"},
      {"removing inside a run", [](Bands<int>& b) { b.remove(2, 3); }, "1-7=5 17-27=6"},
  };
  for (const auto& c : cases) {
    Bands<int> b;
    start(b);
    c.change(b);
    EXPECT_EQ(runsOf(b), c.runs) << c.what;
  }
}

TEST(Bands, FindAndVisitByIndex) {
  Bands<int> b;
  b.set(3, 5, 1);
  b.set(8, 8, 2);
  for (auto [index, value] : {std::pair{2, 0}, {3, 1}, {5, 1}, {6, 0}, {8, 2}, {9, 0}}) {
    const int* found = b.find(index);
    EXPECT_EQ(found ? *found : 0, value) << index;
  }
  std::string seen;
  b.forEachRun(4, 8, [&](int first, int last, int value) { seen += std::to_string(first) + "-" + std::to_string(last) + "=" + std::to_string(value) + " "; });
  EXPECT_EQ(seen, "4-5=1 8-8=2 ");
}

}  // namespace
