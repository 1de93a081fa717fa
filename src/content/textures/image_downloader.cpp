/*
 * Downloads pictures from a queue and hands each decoded texture to its callback and to the OnDone
 * listeners. Each update may start one Dequeue routine while fewer than MAX_REQUEST are running,
 * so requests start in queue order but may finish in another.
 */
#include "content/textures/image_downloader.h"

namespace plumwick {

using namespace kiln;

// Pairs by position; callbacks beyond the last address are ignored.
void ImageDownloader::GetAll(const std::vector<std::string>& urls, const std::vector<Completion>& callbacks) {
  for (size_t i = 0; i < urls.size(); ++i) Enqueue(urls[i], i < callbacks.size() ? callbacks[i] : Completion());
}

void ImageDownloader::Enqueue(const std::string& url, Completion callback) {
  mQueue.push_back({url, std::move(callback)});
}

void ImageDownloader::OnUpdate() {
  if (mCurrentCount < MAX_REQUEST) StartRoutine(Dequeue());
}

Routine ImageDownloader::Dequeue() {
  // Updates start this routine even when nothing is queued.
  if (mQueue.empty()) co_return;
  TaskInfo task = std::move(mQueue.front());
  mQueue.pop_front();
  LogInfo("Start: {}", task.url);
  std::shared_ptr<WebRequest> request = WebRequest::Get(task.url);
  // Raised before the wait, so that later updates count this request.
  ++mCurrentCount;
  co_await request;
  // Whatever a handler does, the slot is given back and the request let go.
  struct Finish {
    ImageDownloader& self;
    std::shared_ptr<WebRequest>& request;
    ~Finish() {
      --self.mCurrentCount;
      request.reset();
    }
  } finish{*this, request};
  std::string error = request->ErrorText();
  std::shared_ptr<Texture> texture;
  if (error.empty()) {
    try {
      texture = Texture::Decode(request->Bytes());
    } catch (const std::exception& failure) {
      // A picture that does not decode is reported just like a failed request: OnError is raised
      // and the callback is not called.
      error = failure.what();
    }
  }
  Guarded([&] {
    if (!error.empty()) {
      LogInfo("{}", error);
      OnError.Raise(request, error);
      return;
    }
    task.callback(texture);
    OnDone.Raise(request, texture);
  });
}

void ImageDownloader::Describe(Class<ImageDownloader>& c) { c.Base<SingletonBase>(); }

KILN_CLASS(ImageDownloader);

}  // namespace plumwick
