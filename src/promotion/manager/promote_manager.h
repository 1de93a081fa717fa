#pragma once

#include "core/component_singleton.h"
#include "kiln/audio/sound_source.h"
#include "promotion/manager/image_cache.h"
#include "promotion/manager/interstitial_queue.h"
#include "promotion/wire/display_records.h"
#include "promotion/wire/entry_records.h"
#include "promotion/wire/more_game_records.h"

namespace plumwick {

class JSONObject;

/// Cross-promotion's one stateful object. Its creation starts an endless loop that asks the promotion server once a
/// run for the more-games entries, keeps up to two house interstitials queued, and every ten seconds sends up to five
/// queued report events. Around it, it answers the promotion UI: whether more-games is on, which interstitial is
/// ready, which icon an entry shows, and the pictures and videos of its caches.
class PromoteManager : public ComponentSingleton<PromoteManager> {
 public:
  static constexpr char CACHE_KEY[] = "more_game_texs";
  static constexpr size_t SaveMaxNum = 2000;
  static constexpr int SendNumPer = 5;
  static constexpr char MORE_GAME_REPORT_EVENT[] = "MORE_GAME_REPORT_EVENT";
  static constexpr char kSessionKey[] = "session_id";
  static constexpr char kLogSwitchName[] = "PromoteLogSwitcher";

  /// Raised once, when the server has answered the entry request: true with entries, false when it switched them off.
  kiln::Callback<void(bool)> OnMoreGameEntryDataFinished;

  /// Starts the loop, once, and installs the hidden log switch.
  void DoInit();

  /// The server has answered with at least one entry.
  bool isMoreGameEnabled() const;
  bool IsEntryDataReady() const { return isMoreGameEnabled(); }

  /// The interstitial on offer. Writing any value, none too, clears it, so that the next check offers the next.
  std::shared_ptr<InterstitialDataModel> currentInterstitial() { return mInterstitialData.Current(); }
  void SetCurrentInterstitial(const std::shared_ptr<InterstitialDataModel>& /*any*/) {
    mInterstitialData.ClearCurrent();
  }

  bool isIntertitialVideo();

  /// A picture interstitial is ready at once; a video one once its file is cached. Uncached videos get another try
  /// at caching on the way.
  bool isInterstitialReady();

  /// What the panel of the interstitial on offer shows; none when none is ready.
  std::shared_ptr<DisplayInterstitialModel> GetInterstitialDisplayModel();

  /// An entry's icon: a promoted app, else one of the settings' promote games, else the default button.
  std::shared_ptr<DisplayModel> GetRandomIcon(bool isSelfFetchEnable);
  std::shared_ptr<DisplayModel> GetEntryTexAction();
  std::shared_ptr<DisplayModel> GetRandomDefault();
  std::shared_ptr<kiln::Texture> defaultIcon();

  // The older more-games page's records: none until mMoreGameData is given.
  std::shared_ptr<DisplayModel> GetTexAction();
  std::vector<std::shared_ptr<DisplayModel>> GetBanners();
  std::vector<std::shared_ptr<DisplayModel>> GetTables();
  std::shared_ptr<DisplayModel> GetInterstitialInfo() { return std::make_shared<DisplayModel>(); }

  /// One more than the stored one for each manager whose number is read.
  int sessionId();
  std::string sessionFlag() { return std::to_string(sessionId()); }

  std::string channel() const;
  std::string appId() const;
  std::string appKey() const { return appId(); }
  std::string udid() const;
  std::string version() const;
  std::string language() const;  ///< "cn" or "en".
  std::string deviceModel() const { return "IOS"; }
  std::string launchTime() const;
  bool isChinese() const;
  kiln::Ref<kiln::SoundSource> mAudioSource();

  void PlayClickSound() {}

  // The promotion log.
  static void Log(const std::string& message, kiln::Ref<kiln::SceneObject> context = nullptr);
  static void LogError(const std::string& message, kiln::Ref<kiln::SceneObject> context = nullptr);
  static void LogWarning(const std::string& message, kiln::Ref<kiln::SceneObject> context = nullptr);

  /// Queues one report event, which the loop sends later. Nothing is queued while no tracking server is set.
  void ReportAd(const std::string& promoteAppId, const std::string& actionType, const std::string& pictureId,
                const std::string& adSource, const std::string& adShowType, const std::string& adLocation,
                const std::string& entranceSource, const std::string& videoName, const std::string& videoId,
                const std::string& pictureName);

  /// The cached picture of `url` as a new texture, or none after starting its download.
  std::shared_ptr<kiln::Texture> GetTexture(const std::string& url, bool isForFetching = false);
  void OnTextureFetched(const std::shared_ptr<kiln::Texture>& texture, const std::string& url, bool disposeTexture);
  std::string GetVideoShortLocalPath(const std::string& url);
  std::string GetVideoFullLocalPath(const std::string& url);

  /// Stores the caches' maps and the report queue, and lets the loop be started again.
  void Teardown();

  /// What a script's OnDestroy does: the teardown, after which Instance gives none, with the loop stopped at once and
  /// the object destroyed.
  void DestroyFromScript();

  PromoteImageCache& ImageCache() { return mImageCache; }
  PromoteInterstitialQueue& InterstitialQueue() { return mInterstitialData; }

  static void Describe(kiln::Class<PromoteManager>& c);

 private:
  struct State {
    std::shared_ptr<MoreGameDataModel> mMoreGameData;
  };

  void Init() override { DoInit(); }
  void OnEnable() override;
  void OnPause(bool paused) override;
  void OnTeardown() override;

  kiln::Routine DoWork();
  kiln::Routine RequestEntries();
  kiln::Routine RequestInterstitial();
  kiln::Routine SendReports();
  kiln::Routine PreloadImages(std::vector<MoreGameEntryData> entries);
  kiln::Routine RequestImage(std::string url, kiln::Callback<void(std::shared_ptr<kiln::Texture>, std::string)> done);

  void OnEntryAnswer(const MoreGameEntryDataResponseModel& answer);
  void OnInterstitialAnswer(const JSONObject& answer, const std::string& requestUrl, const std::string& requestJson);
  void CacheVideo(InterstitialDataModel& entry);
  PromoteInterstitialQueue::VideoCache Videos();
  std::shared_ptr<DisplayModel> CachedRecord(const MoreGameBaseItem& item);

  PromoteImageCache mImageCache;
  std::optional<std::vector<MoreGameEntryData>> mMoreGameEntryDataList;
  PromoteInterstitialQueue mInterstitialData;
  bool isInited = false;
  bool hasTornDown = false;
  bool isMoreGameEntryDataFetchFinished = false;
  bool hasReadReports = false;
  std::shared_ptr<kiln::Texture> mDefaultIcon;
  int _sessionId = -1;
};

}  // namespace plumwick
