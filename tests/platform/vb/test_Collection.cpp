#include "platform/vb/Collection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/vb/Error.h"

namespace {

// The items in For Each order, as text.
std::vector<std::string> itemsOf(const vb::Collection& c) {
  std::vector<std::string> out;
  for (const vb::Variant& v : c) out.push_back(v.stringValue());
  return out;
}

class CollectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    c.Add("alpha", "A");
    c.Add("beta");
    c.Add("gamma", "G");
  }
  vb::Collection c;
};

TEST_F(CollectionTest, ItemsKeepInsertionOrderAndCountFromOne) {
  EXPECT_EQ(c.Count(), 3);
  EXPECT_EQ(itemsOf(c), (std::vector<std::string>{"alpha", "beta", "gamma"}));
  EXPECT_EQ(c.Item(1).stringValue(), "alpha");
  EXPECT_EQ(c(3).stringValue(), "gamma");
  EXPECT_EQ(c(2.5).stringValue(), "beta");  // index rounds half-even
  EXPECT_EQ(c(1.5).stringValue(), "beta");
}

TEST_F(CollectionTest, KeysIgnoreLetterCaseBeyondAscii) {
  c.Add("summer", "Été");
  c.Add("house", "Дом");
  EXPECT_EQ(c("a").stringValue(), "alpha");
  EXPECT_EQ(c("éTÉ").stringValue(), "summer");
  EXPECT_EQ(c("ДОМ").stringValue(), "house");
  EXPECT_TRUE(c.Exists("g"));
  EXPECT_FALSE(c.Exists("ete"));  // accents are not folded away
  EXPECT_FALSE(c.Exists("beta"));  // an item is not its own key
}

TEST_F(CollectionTest, DuplicateKeyRaises457AndAddsNothing) {
  EXPECT_EQ(vb::errorNumberOf([&] { c.Add("again", "a"); }), vb::err::KeyAlreadyAssociated);
  EXPECT_EQ(c.Count(), 3);
}

TEST_F(CollectionTest, MissingKeyRaises5BadIndexRaises9) {
  for (const char* key : {"missing", "", "1"})
    EXPECT_EQ(vb::errorNumberOf([&] { c.Item(key); }), vb::err::InvalidProcedureCall) << key;
  for (double index : {0.0, 4.0, -1.0, 0.5})
    EXPECT_EQ(vb::errorNumberOf([&] { c.Item(index); }), vb::err::SubscriptOutOfRange) << index;
  EXPECT_EQ(vb::errorNumberOf([&] { c.Remove("missing"); }), vb::err::InvalidProcedureCall);
  EXPECT_EQ(vb::errorNumberOf([&] { c.Remove(4); }), vb::err::SubscriptOutOfRange);
  EXPECT_EQ(vb::errorNumberOf([&] { c.Item(vb::Variant::null()); }), vb::err::InvalidUseOfNull);
  EXPECT_EQ(c.Count(), 3);
}

TEST_F(CollectionTest, NumericTextIsAKeyNotAnIndex) {
  c.Add("keyed one", "1");
  EXPECT_EQ(c("1").stringValue(), "keyed one");
  EXPECT_EQ(c(1).stringValue(), "alpha");
}

TEST_F(CollectionTest, BeforeAndAfterTakeAnIndexOrAKey) {
  c.Add("first", "", 1);
  c.Add("before gamma", "", "g");
  c.Add("after alpha", "", vb::Variant::missing(), "A");
  c.Add("last", "", vb::Variant::missing(), c.Count());
  EXPECT_EQ(itemsOf(c),
            (std::vector<std::string>{"first", "alpha", "after alpha", "beta", "before gamma", "gamma", "last"}));
  EXPECT_EQ(c("G").stringValue(), "gamma");  // keys follow their items
  EXPECT_EQ(c("A").stringValue(), "alpha");
}

TEST_F(CollectionTest, BadPositionsRaiseAndAddNothing) {
  EXPECT_EQ(vb::errorNumberOf([&] { c.Add("x", "X", 1, 2); }), vb::err::InvalidProcedureCall);
  EXPECT_EQ(vb::errorNumberOf([&] { c.Add("x", "X", "nope"); }), vb::err::InvalidProcedureCall);
  EXPECT_EQ(vb::errorNumberOf([&] { c.Add("x", "X", 9); }), vb::err::SubscriptOutOfRange);
  EXPECT_EQ(c.Count(), 3);
  EXPECT_FALSE(c.Exists("X"));  // the key was not taken by the failed calls
  c.Add("x", "X");
}

TEST_F(CollectionTest, RemoveClosesTheGapAndFreesTheKey) {
  c.Remove("a");
  EXPECT_EQ(itemsOf(c), (std::vector<std::string>{"beta", "gamma"}));
  EXPECT_EQ(c("g").stringValue(), "gamma");
  EXPECT_FALSE(c.Exists("A"));
  c.Add("alpha again", "A", 1);
  EXPECT_EQ(c(1).stringValue(), "alpha again");
  c.Remove(3);
  EXPECT_FALSE(c.Exists("G"));
  EXPECT_EQ(itemsOf(c), (std::vector<std::string>{"alpha again", "beta"}));
}

TEST(Collection, HoldsAnyVariantIncludingArrays) {
  vb::Collection c;
  c.Add(vb::Array::of({1, 2, 3}), "row");
  c.Add(vb::Variant::null());
  EXPECT_EQ(vb::UBound(c("row")), 2);
  EXPECT_TRUE(c(2).isNull());
}

}  // namespace
