#pragma once

#include <optional>

#include "kiln/kiln.h"
#include "platform/tracking/offline_queue.h"

namespace plumwick {

/// The tracker's offline queue. It keeps events that could not be sent in the preferences, at most a second late
/// while the network is away, and hands them back to the tracker, five a frame, once it is there.
class BFBrokenNetworkLog : public kiln::Component {
 public:
  using ResendDelegate = kiln::Callback<void(const std::string&)>;

  static constexpr float SaveTimeGap = 1;
  static constexpr char BFKeyName[] = "BFJsonName";
  static constexpr size_t SaveMaxNum = 2000;
  static constexpr size_t SendNumPer = 5;
  /// How long the queue holds back after an event that the server kept refusing, so as not to press it.
  static constexpr float kPauseAfterFailure = 30;

  /// Only the first call does anything: it keeps `resend` and puts the queue's object under `parent`.
  static void Init(kiln::Transform& parent, ResendDelegate resend);

  /// Drops the oldest entry when the queue is full.
  static void AddNewLog(std::string json);

  /// An event that every try failed to deliver. The queue waits before it sends again.
  static void AddUnsent(std::string json);

  static void Save();

  /// Read from the preferences on first use.
  static OfflineQueue& Queue();

  static void Describe(kiln::Class<BFBrokenNetworkLog>& c);

 private:
  struct State {
    bool IsInit = false;
    float UpdateTime = 0;
    double resumeTime = 0;
    ResendDelegate Resend;
    std::optional<OfflineQueue> jsonList;
  };

  static State& GetState();

  void OnUpdate() override;
  void OnPause(bool paused) override;
  void OnTeardown() override;
};

}  // namespace plumwick
