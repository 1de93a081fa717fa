#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kiln/kiln.h"

namespace plumwick {

/// Chooses the base URL of a run from a group of candidates, beside the frames: the first of the group, without
/// asking any server. Callers poll IsDone once a frame, then read URL; none means that there was no URL to choose.
/// Main thread only.
class URLVerifier : public std::enable_shared_from_this<URLVerifier> {
 public:
  explicit URLVerifier(std::vector<std::string> group) : url_group_(std::move(group)) {}

  void Start();

  /// Ends the choice at once without a URL; a late result is dropped.
  void Abort();

  bool IsDone() const { return isDone_; }
  const std::optional<std::string>& URL() const { return url_; }

  static void Describe(kiln::Class<URLVerifier>& c);

 private:
  std::vector<std::string> url_group_;
  std::optional<std::string> url_;
  bool isDone_ = false;
  bool isStarted_ = false;
  int generation_ = 0;
  std::stop_source worker_{std::nostopstate};
};

}  // namespace plumwick
