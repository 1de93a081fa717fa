#pragma once

#include <deque>
#include <map>
#include <set>
#include <vector>

#include "kiln/native/native.h"
#include "kiln/system/files.h"

namespace plumwick {

/// Stands in for the Android side where there is none. It answers facts, logs "ACTION <number> <parameter>" for every
/// action that has no immediate answer, plays the replies of ads, dialogs and permission requests, and turns
/// Application::SetPaused into the two life-cycle messages. All that it sends goes by name to kAppObjectName.
class DesktopSide final : public kiln::NativeBackend {
 public:
  /// How a request turns out. One that is unavailable never starts; one that fails is refused, or closed unrewarded.
  enum class Outcome { kSucceed, kFail, kUnavailable };

  /// The stand-in of this run, which becomes Kiln's native back end on first use. Throws if there is another.
  static DesktopSide& Get();

  /// Applies a device file (see docs/formats.md). Throws an Error that names the file and its mistake.
  void Load(const kiln::Path& deviceFile);

  /// The latest actions without an immediate answer, since they were last taken, each as "<number> <parameter>".
  std::vector<std::string> TakeActions();

  kiln::NativeText CallStatic(const kiln::NativeMethod& method,
                              std::span<const kiln::NativeArgument> arguments) override;

  /// Answers by action number, the channel's included. They hold over the stand-in's own.
  std::map<int, kiln::NativeText> replies;

  Outcome rewardVideo = Outcome::kSucceed;
  Outcome interstitial = Outcome::kSucceed;
  Outcome banner = Outcome::kSucceed;
  Outcome yesNoBox = Outcome::kSucceed;
  Outcome permission = Outcome::kSucceed;

  /// How long a video or an interstitial runs, in real time.
  float adSeconds = 1;

  /// Where the album's folders are made.
  kiln::Path albumFolder;

 private:
  struct Reply {
    double time;
    std::string text;
  };

  DesktopSide();

  kiln::NativeText Answer(int action, const std::string& parameter) const;
  std::string MakeAlbumFolder(const std::string& name) const;
  void Perform(int action, int tag, const std::string& parameter);
  void PlayRewardVideo();
  void PlayInterstitial();
  void SetBannerShown(bool shown);
  void RequestPermission(const std::string& name);
  void Schedule(int action, int tag, std::string_view value, float seconds = 0);
  void SendDueReplies();

  std::deque<std::string> actions_;
  std::vector<Reply> scheduled_;
  std::set<std::string> grantedPermissions_;
  bool isBannerShown_ = false;
};

}  // namespace plumwick
