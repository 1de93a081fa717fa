#pragma once

#include "kiln/kiln.h"
#include "kiln/net/transfer.h"
#include "kiln/system/calendar.h"

namespace plumwick {

/// The publisher's event tracker. Each event is one signed JSON document posted to the tracking server; besides those
/// of the scripts it sends install and device facts on the first run, a login at every start, resume and midnight,
/// and a background summary and a session record at every pause and at 23:59:59. What cannot be sent waits in the
/// offline queue. Nothing is sent before Init, nor while the tracking server is not set.
class BrightfoldHelper : public kiln::Component {
 public:
  enum class ADS_FAILED { None, NetworkNotReachable, NotReady, UserCancel, Timeout, Cooldown };

  static constexpr char BF_PATH[] = "/track.do";
  static constexpr char SESSION_INDEX_KEY[] = "SessionIndex";
  static constexpr char SESSION_OVER_KEY[] = "SessionOver";
  static constexpr int SESSION_INTERUPTION_THRESHOLD = 60;
  static constexpr size_t kMostParams = 8;
  static constexpr char kObjectName[] = "__Bright__fold__Helper__";

  static constexpr char BF_EVENT_DAMN_IT[] = "damnit";
  static constexpr char BF_EVENT_INSTALL[] = "install";
  static constexpr char BF_EVENT_DEVICEINFO[] = "deviceinfo";
  static constexpr char BF_EVENT_LOGIN[] = "login";
  static constexpr char BF_EVENT_BACKGROUND[] = "background";
  static constexpr char BF_EVENT_SESSION[] = "sessionRecord";
  static constexpr char BF_EVENT_ADS[] = "ads";
  static constexpr char BF_EVENT_LEVELSTART[] = "levelStart";
  static constexpr char BF_EVENT_LEVELEND[] = "levelEnd";
  static constexpr char BF_EVENT_SKINS[] = "skins";
  static constexpr char BF_EVENT_MISSION[] = "mission";
  static constexpr char BF_EVENT_MISSIONSKIP[] = "missionSkip";

  /// The tracking server's address and BF_PATH; empty while the server is not set.
  static std::string BF_URL();

  /// Keeps the id and the key, and creates the tracker the first time.
  static void Init(const std::string& appId, const std::string& appKey);
  /// Drops the event, with a warning, before Init or with more than eight parameters.
  static void Track(const std::string& name, const std::vector<kiln::Value>& params);
  static void TrackADS(int actionID, int originID, ADS_FAILED failed = ADS_FAILED::None);
  /// The login of the app's start. Nothing before Init.
  static void TriggerAppStartEvent();
  static bool IsBrightfoldEnabled() { return true; }
  static int GetLevel();
  static void SetLevel(int level);

  /// `date` is local.
  static int64_t ConvertToUnixTimestamp(const kiln::DateTime& date);
  /// A UTC date.
  static kiln::DateTime ConvertFromUnixTimestamp(double seconds);
  static bool CheckDateChange(const kiln::DateTime& date1, const kiln::DateTime& date2);

  /// The text of one event, as the server receives it.
  static std::string ToJson(const std::string& action, const std::vector<kiln::Value>& params);
  /// Its headers: the content type, and the lower-case MD5 of the text and the app key.
  static kiln::HttpHeaders ToHeader(const std::string& json);
  /// The version name's digits, padded to four with the A/B digit last.
  static std::string getConfVersion();
  /// The texture formats that the device supports, ascending, as runs: codes 1, 2, 3 and 5 give "1-3|5".
  static std::string TextureFormatRuns(const std::vector<int>& supportedCodes);

  /// Login on false, the background summary and session record on true. The engine calls it too.
  void OnApplicationPause(bool pauseStatus);
  /// How long "deviceinfo" waits for something to be drawn, which is when the driver can be asked. A run that has
  /// drawn nothing by then sends the facts of no graphics.
  static constexpr int kFramesToWaitForTheDriver = 300;

  /// Once something has been drawn, so that the graphics facts are the driver's: at once, or within a few frames.
  void TrackDeviceInfo();
  void TrackSessionRecord2();
  void UpdateSessionIndex();

  static void Describe(kiln::Class<BrightfoldHelper>& c);

 private:
  struct State {
    std::string AppID;
    std::string AppKey;
    kiln::Ref<BrightfoldHelper> Instance;
    bool sIsStartLogin = false;
  };

  static State& GetState();
  static void TrackBFEvent(const std::string& name, const std::vector<kiln::Value>& params);
  static kiln::Routine Post(std::string url, std::string json);
  static void StartPost(const std::string& json);
  /// At the end of the run: posts at once, holding up the end a little, and keeps what does not arrive for the next.
  static void PostBeforeTheEnd(const std::string& url, const std::string& json);
  void ResendTrackBFEvent(const std::string& json);

  void OnCreate() override;
  void OnPause(bool paused) override { OnApplicationPause(paused); }

  kiln::Routine SendDeviceInfoOnceDrawn();
  void SendDeviceInfo();
  void Login();
  void SendBackground(bool withPlayTime);
  double SessionSeconds() const;
  kiln::Routine TickBySecond();
  void OnTickBySecond();

  double sessionStartTime_ = 0;  ///< UTC seconds.
  int64_t lastTick_ = 0;         ///< Local seconds.
  bool isInFront_ = true;
};

}  // namespace plumwick
