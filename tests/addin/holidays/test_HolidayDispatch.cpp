// Holiday reached late-bound: created by its ProgID once registered, called by member name.
#include "addin/holidays/HolidayDispatch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/com/Creation.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "tests/addin/holidays/HolidayTestSupport.h"

using namespace dayloom;

namespace {

// Drives Holiday through com::CreateObject and member names, so registration, dispatch ids and
// argument write-back are tested the way a late-bound caller meets them. The fixture loads and
// registers a library before each test body runs. Calls that must change the caller's variables
// pass a named vector of variants to invoke and inspect it afterwards; the others pass a temporary
// list and look only at the result.
const HolidayArray kRows({{45292, "New Year", 1, "2024\\New-Year.htm"}, {45300, "Founders Day", 0, "f"}});

class HolidayDispatchTest : public dayloom::test::HolidayPrefixTest {
 protected:
  // The default initialiser of library runs before this body, although the member is declared
  // further down, so the pointer is already set here. The tests create objects only after both
  // steps, loading and then registering.
  HolidayDispatchTest() {
    com::loadLibrary(library);
    library->DllRegisterServer();
  }
  std::shared_ptr<com::ServerLibrary> library =
      std::make_shared<com::ServerLibrary>("DayloomV4.dll", std::vector<com::CoClass>{HolidayCoClass()});
};

}  // namespace

TEST_F(HolidayDispatchTest, CreatedByProgIdWithTheMembersInTheInterfaceOrder) {
  const auto object = com::CreateObject("DayloomV4.Holiday");
  ASSERT_TRUE(object);
  EXPECT_EQ(object->typeName(), "Holiday");
  // The position in this list fixes the dispatch id: isHoliday, the ninth name, must have
  // kFirstMemberDispId + 8. A member inserted in the middle would shift the id of each one after
  // it.
  const std::vector<std::string> members = {"GetUserNotes",  "CountryList",
                                            "CountryListEnglish", "ReligionList",
                                            "getHolidays",   "mergeHolidays",
                                            "ShowDateInHolidayCalendar", "ShowHolidayInfo",
                                            "isHoliday"};
  EXPECT_EQ(std::dynamic_pointer_cast<HolidayDispatch>(object)->memberNames(), members);
  // Dispatch ids follow that order, as a caller bound by id expects.
  for (std::size_t i = 0; i < members.size(); ++i)
    EXPECT_EQ(object->dispIdOf(members[i]), com::kFirstMemberDispId + static_cast<com::DispId>(i)) << members[i];

  // The fixture still holds the library here, so the error comes from the missing registration and
  // not from a destroyed library object.
  library->DllUnregisterServer();
  EXPECT_EQ(vb::errorNumberOf([] { com::CreateObject(kHolidayProgId); }), vb::err::CantCreateObject);
}

TEST_F(HolidayDispatchTest, CallsByNameFillTheCallersVariables) {
  writeHolidays("DAYLODAT.DAT", kRows);
  const auto holiday = com::CreateObject(kHolidayProgId);

  // The data file name is in lower case and the member name below in capitals: both must still be
  // found. The call then replaces the whole request, key included, with the name in capitals.
  std::vector<vb::Variant> request = {vb::Variant(std::string(DefaultHolidayCallerKey) + "daylodat.dat")};
  EXPECT_EQ(holiday->invoke("GETHOLIDAYS", com::CallType::Method, request), kRows.toVariant());
  EXPECT_EQ(request[0], vb::Variant("DAYLODAT.DAT"));

  // 45300 is the row with bank flag 0, so the True passed in has to turn into False. Starting from
  // False would not show whether the fourth argument was written.
  std::vector<vb::Variant> day = {vb::Variant::date(45300), vb::Variant(""), vb::Variant(""), vb::Variant(true)};
  EXPECT_EQ(holiday->invoke("isHoliday", com::CallType::Method, day), vb::Variant(true));
  EXPECT_EQ(day[1], vb::Variant("Founders Day"));
  EXPECT_EQ(day[2], vb::Variant("f"));
  EXPECT_EQ(day[3], vb::Variant(false));
  // 45301 is one day past the last row, so nothing matches. The name starts non-empty to make an
  // unwanted write visible.
  std::vector<vb::Variant> plainDay = {vb::Variant::date(45301), vb::Variant("kept"), vb::Variant(""), vb::Variant(true)};
  EXPECT_EQ(holiday->invoke("isHoliday", com::CallType::Method, plainDay), vb::Variant(false));
  EXPECT_EQ(plainDay[1], vb::Variant("kept"));  // written only for a holiday

  EXPECT_EQ(holiday->call("mergeHolidays", {kRows.toVariant(), vb::Variant()}), kRows.toVariant());
  EXPECT_TRUE(holiday->get("CountryList", {vb::Variant("")}).isArray());
  EXPECT_TRUE(holiday->get("ReligionList").isArray());

  writeHostFile(UserNotesFile(), "20240315\tDentist\r\n");
  const vb::Variant notes =
      holiday->call("GetUserNotes", {vb::Variant::date(vb::DateSerial(2024, 3, 1)),
                                     vb::Variant::date(vb::DateSerial(2024, 3, 31)), vb::Variant(false)});
  ASSERT_TRUE(notes.isArray());
  EXPECT_EQ(notes.array()(1, 2), vb::Variant("Dentist"));
  // Only the first of the four arguments is passed; the call must raise an error instead of
  // filling in defaults for the rest.
  EXPECT_EQ(vb::errorNumberOf([&] { holiday->call("isHoliday", {vb::Variant::date(45300)}); }),
            vb::err::ArgumentNotOptional);
}
