#pragma once

#include <deque>

#include "core/component_singleton.h"
#include "kiln/graphics/textures/texture.h"
#include "kiln/net/web_request.h"

namespace plumwick {

/// Downloads pictures as textures, first in first out, with at most MAX_REQUEST transfers at once and at most one new
/// one started a frame. The queue keeps no texture: completions and listeners own what they are given.
class ImageDownloader : public ComponentSingleton<ImageDownloader> {
 public:
  static constexpr int MAX_REQUEST = 10;

  using Completion = kiln::Callback<void(std::shared_ptr<kiln::Texture>)>;

  struct TaskInfo {
    std::string url;
    Completion callback;
  };

  /// The request is the download's, readable only while the handlers run.
  kiln::Event<std::shared_ptr<kiln::WebRequest>, std::string> OnError;
  kiln::Event<std::shared_ptr<kiln::WebRequest>, std::shared_ptr<kiln::Texture>> OnDone;

  void GetOne(const std::string& url, Completion callback) { Enqueue(url, std::move(callback)); }

  /// The URL at index i gets the callback at index i, or none.
  void GetAll(const std::vector<std::string>& urls, const std::vector<Completion>& callbacks);
  void Enqueue(const std::string& url, Completion callback);

  int RunningCount() const { return mCurrentCount; }
  size_t QueuedCount() const { return mQueue.size(); }

  static void Describe(kiln::Class<ImageDownloader>& c);

 private:
  void OnUpdate() override;
  kiln::Routine Dequeue();

  std::deque<TaskInfo> mQueue;
  int mCurrentCount = 0;
};

}  // namespace plumwick
