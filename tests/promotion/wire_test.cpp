/*
 * Checks what the promotion code sends and reads: the sign, the time fields, the order of the
 * report's keys and the reading of partial answers. Most tests call the conversion functions
 * directly, while one posts a report to the loopback server and inspects the request as it
 * arrived. Expected signs are worked out here with OpenSSL, independently of the code under test.
 */
#include <openssl/evp.h>

#include "kiln/audio/sound_source.h"
#include "kiln/reflect/json.h"
#include "promotion/wire/report.h"
#include "promotion/wire/requests.h"
#include "promotion_fixture.h"

namespace plumwick {
namespace {

using namespace testing;

// Gives two lowercase hex digits a byte, so 32 for MD5's 16 bytes; size says how much of the
// larger buffer was filled.
std::string Md5Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  size_t size = 0;
  EXPECT_TRUE(EVP_Q_digest(nullptr, "MD5", nullptr, bytes.data(), bytes.size(), digest, &size));
  std::string hex;
  for (size_t i = 0; i < size; ++i) hex += fmt::format("{:02x}", digest[i]);
  return hex;
}

class Wire : public PromotionTest {};

TEST_F(Wire, TheSignIsTakenOverAsciiWithQuestionMarksWhileTheBodyGoesAsUtf8) {
  EXPECT_EQ(Requests::GetSignValue("key", R"({"a":"b"})"), Md5Hex(R"({"a":"b"}key)"));
  // The accented letter is two bytes in UTF-8, so replacing byte by byte would give two question
  // marks and a different sign.
  EXPECT_EQ(Requests::GetSignValue("key", "é.png"), Md5Hex("?.pngkey")) << "one character, one question mark";
  EXPECT_EQ(Eval("return Requests.GetSignValue('key', 'x')"), Md5Hex("xkey"));
}

TEST_F(Wire, TheTimeZoneKeepsWholeHoursTruncatedTowardZero) {
  // 19800 seconds are 5.5 hours and give +05:00; -12600 are -3.5 and give -03:00, where rounding
  // down would give -04:00. Half an hour west truncates to zero and takes the plus sign.
  const std::pair<int, const char*> cases[] = {{8 * 3600, "+08:00"}, {0, "+00:00"},      {-5 * 3600, "-05:00"},
                                               {19800, "+05:00"},    {-12600, "-03:00"}, {13 * 3600, "+13:00"},
                                               {-1800, "+00:00"}};
  for (const auto& [offset, zone] : cases) {
    kiln::Calendar::Set(kStart, offset);
    EXPECT_EQ(Report::LocalTimeZone(), zone) << offset;
  }
  // The loop ends with an offset of -1800 in force, yet the time reads as kStart: the calendar is
  // set in local time.
  EXPECT_EQ(Report::LocalTime(), "2026-03-04 10:00:00");
}

TEST_F(Wire, AReportAlwaysCarriesItsSeventeenKeysInOrder) {
  ReportRequestModel report;
  // Just one field is set, so the rest shows the defaults: empty strings are written out, not left
  // out, and deviceType starts as IOS.
  report.actionType = "show";
  EXPECT_EQ(Report::ToJson(report),
            R"({"udid":"","appId":"","promoteAppId":"","deviceType":"IOS","channel":"","version":"",)"
            R"("actionType":"show","adSource":"","adShowType":"","entranceSource":"","pictureId":"","videoName":"",)"
            R"("videoId":"","pictureName":"","adLocation":"","localTime":"","localTimeZone":""})");
}

TEST_F(Wire, TypedAnswersReadWhatTheyHaveAndLeaveTheRestAtZero) {
  // Each case pairs a text with the expected act and number of appInfo entries. The last one also
  // has keys the model does not know, which are passed over.
  const std::pair<const char*, std::pair<int, size_t>> cases[] = {
      {R"({"msg":"x"})", {0, 0}},
      {R"({"act":1})", {1, 0}},
      {R"({"act":1,"data":{}})", {1, 0}},
      {R"({"act":1,"data":{"appInfo":[{"appName":"a","extra":3}]},"more":true})", {1, 1}},
  };
  for (const auto& [text, expected] : cases) {
    // A new model for each text, so nothing read from one case can fill a gap in the next.
    MoreGameEntryDataResponseModel answer;
    kiln::FromJson(text, answer);
    EXPECT_EQ(answer.act, expected.first) << text;
    EXPECT_EQ(answer.data.appInfo.size(), expected.second) << text;
  }
}

TEST_F(Wire, ReportAdPostsOneSignedReportAtOnce) {
  kiln::Routine routine = Report::ReportAd("key", "u", "app", "promo", "IOS", "ch", "1.0", "show", "inner", "inter",
                                           "http://x/pic.png", "inner");
  const kiln::Ref<kiln::SceneObject> runner = kiln::SceneObject::Create("Runner");
  // The routine needs a component to run it; the sound source serves only as that and plays
  // nothing.
  runner->AddComponent<kiln::SoundSource>()->StartRoutine(std::move(routine));
  ASSERT_TRUE(AwaitRequests(kReportPath, 1));
  const auto request = server.Requests(kReportPath).front();
  // The sign is recomputed from the body as received, so a change to the text between signing and
  // sending would show.
  EXPECT_EQ(request.Header("sign"), Md5Hex(request.body + "key"));
  EXPECT_EQ(request.Header("content-type"), "application/json;charset=utf-8");
  EXPECT_THAT(request.body, HasSubstr(R"("pictureId":"http://x/pic.png","videoName":"","videoId":"",)"
                                      R"("pictureName":"","adLocation":"inner","localTime":"2026-03-04 10:00:00",)"
                                      R"("localTimeZone":"+08:00"})"));
}

TEST_F(Wire, PromoteConstOffersTheSharedWordsAndTheReportAddress) {
  EXPECT_EQ(Eval("return PromoteConst.AD_ACTION_CLICK, PromoteConst.AD_SHOW_TYPE_INTER, PromoteConst.CACHE_DATA_HOURS"),
            "click,inter,24");
  EXPECT_EQ(Eval("return PromoteConst.REPORT_URL_AD"), server.Url("/v2/promo"));
  // The address was already read once above; reading it again after the server is cleared shows
  // that it is worked out anew, not kept.
  Settings().PromotionTrackingServer.clear();
  EXPECT_EQ(Eval("return PromoteConst.REPORT_URL_AD"), "") << "no server, no address";
}

}  // namespace
}  // namespace plumwick
