#include "platform/qt/qt_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velk {
namespace {

// Plain ASCII takes a short way; the code page's own letters must read the
// same as before, and both come back unchanged.
TEST(QtText, PlanTextReadsAndRoundTrips) {
  EXPECT_EQ(FromPlanText("KJFK 12:00:00"), QString("KJFK 12:00:00"));
  EXPECT_EQ(FromPlanText(""), QString());
  EXPECT_EQ(FromPlanText("Z\xFCrich \x80"), QString::fromUtf8("Zürich €"));
  for (std::string text : {std::string("EDDF"), std::string("Gen\xE8ve \x80\x9F"), std::string(1, '\0')})
    EXPECT_EQ(ToPlanText(FromPlanText(text)), text);
}

// A path holds bytes, not text: each one that is no part of well-formed
// UTF-8 keeps a code of its own through a QString and comes back as it was,
// a name's characters read as themselves.
TEST(QtText, APathComesBackByteForByte) {
  EXPECT_EQ(FromPath("/home/Документы/Рейсы ✈"), QString::fromUtf8("/home/Документы/Рейсы ✈"));
  EXPECT_EQ(ToPath(QString::fromUtf8("/home/Документы/\xF0\x9F\x9B\xAB")).native(), "/home/Документы/\xF0\x9F\x9B\xAB");
  EXPECT_EQ(FromPath("/Pl\xE4ne"), QString("/Pl") + QChar(0xDCE4) + "ne");
  std::vector<std::string> paths = {
      "/Pl\xE4ne/FlightPlans.txt", "\xC0\xAF\xE0\x80\xAF",  // overlong forms
      "\xED\xB3\xA4\xED\xA0\x80",                           // surrogates written as UTF-8
      "\xF4\x90\x80\x80", "cut\xE2\x80", "\xE2\x80\xAE\xF0\x9F\x9B\xAB\xE4"};
  for (int b = 1; b < 256; ++b) paths.push_back(std::string(1, static_cast<char>(b)));
  for (const std::string& path : paths) EXPECT_EQ(ToPath(FromPath(path)).native(), path) << path;
  // Each byte is its own code: U+DCE4 written as UTF-8 is not the byte 0xE4.
  EXPECT_NE(FromPath("\xED\xB3\xA4"), FromPath("\xE4"));
}

}  // namespace
}  // namespace velk
