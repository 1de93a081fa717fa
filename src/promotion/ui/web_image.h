#pragma once

#include "promotion/ui/round_corner_raw_image.h"

namespace plumwick {

/// A rounded image of the picture at `url`. A new url is fetched at the next physics step: from fetchImageAction
/// first, else by its own download, tried three times half a second apart, whose picture it hands to
/// cacheImageAction. Each url starts afresh, and an answer that comes for an older one is not shown.
class WebImage : public RoundCornerRawImage {
 public:
  static constexpr int kAttempts = 3;

  std::string url;
  kiln::Callback<std::shared_ptr<kiln::Texture>(std::string)> fetchImageAction;
  /// Gets each picture downloaded here, with false: this image shows it, so the cache must not destroy it.
  kiln::Callback<void(std::shared_ptr<kiln::Texture>, std::string, bool)> cacheImageAction;

  /// How much smaller than its rectangle the picture is drawn, about the pivot.
  kiln::Vector2 extend() const { return m_Extend; }
  void SetExtend(const kiln::Vector2& extend);

  /// The texture's size and extend, with the anchors made a point. Nothing without a texture.
  void SetNativeSize() override;

  bool ShouldFetch() const { return !url.empty() && url != mCachUrl; }
  void DoFetch();

  static void Describe(kiln::Class<WebImage>& c);

 protected:
  void OnFixedUpdate() override;
  void BuildMesh(kiln::UiMesh& mesh) override;
  void AddMeshInputs(kiln::Fingerprint& inputs) const override;

 private:
  kiln::Routine DefaultFetchAction(std::string url, int retryCount);
  kiln::Routine FetchImage(std::string url);

  kiln::Vector2 m_Extend;
  std::string mCachUrl;
  bool mIsSucceed = false;
};

}  // namespace plumwick
