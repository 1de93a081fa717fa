#include "promotion/ui/web_image.h"

#include "core/g.h"
#include "kiln/graphics/textures/texture.h"
#include "kiln/kiln.h"
#include "kiln/net/web_request.h"
#include "kiln/system/device.h"

namespace plumwick {
namespace {

/// A narrower picture is a placeholder, and counts as a failed attempt.
constexpr int kNarrowestPicture = 64;

}  // namespace

using namespace kiln;

void WebImage::SetExtend(const Vector2& extend) {
  if (extend == m_Extend) return;
  m_Extend = extend;
  MarkDirty();
}

void WebImage::SetNativeSize() {
  if (!texture) return;
  UiRect& rect = GetRect();
  rect.SetAnchorMax(rect.AnchorMin());
  rect.SetSizeDelta(texture->Size() + m_Extend);
  MarkDirty();
}

void WebImage::OnFixedUpdate() {
  if (ShouldFetch()) DoFetch();
}

void WebImage::DoFetch() {
  // A download for the url before may still be under way: its picture is no longer wanted.
  StopRoutines();
  mIsSucceed = false;
  mCachUrl = url;
  std::shared_ptr<Texture> fetched = fetchImageAction ? fetchImageAction(url) : nullptr;
  if (fetched) {
    texture = std::move(fetched);
  } else {
    StartRoutine(DefaultFetchAction(url, kAttempts));
  }
}

Routine WebImage::DefaultFetchAction(std::string wanted, int retryCount) {
  if (!Device::IsOnline()) co_return;
  for (int attempt = 0; attempt < retryCount; ++attempt) {
    if (mIsSucceed) co_return;
    Routine fetch = FetchImage(wanted);
    co_await std::move(fetch);
    co_await G::HalfSeconds;
  }
}

Routine WebImage::FetchImage(std::string wanted) {
  LogInfo("Fetching: {}", wanted);
  const std::shared_ptr<WebRequest> request = WebRequest::Get(wanted);
  co_await request;
  if (!request->Succeeded()) co_return LogError("failed to fetch: {}\n{}", wanted, request->ErrorText());
  std::shared_ptr<Texture> picture;
  try {
    picture = Texture::Decode(request->Bytes());
  } catch (const std::exception& failure) {
    co_return LogError("failed to fetch: {}\n{}", wanted, failure.what());
  }
  if (!picture || picture->Width() < kNarrowestPicture || wanted != url) co_return;
  mIsSucceed = true;
  texture = picture;
  cacheImageAction(picture, wanted, false);
}

void WebImage::BuildMesh(UiMesh& mesh) {
  RoundCornerRawImage::BuildMesh(mesh);
  const Vector2 size = GetRect().Area().Size();
  if (size.x <= 0 || size.y <= 0 || size.x < m_Extend.x || size.y < m_Extend.y) return;
  const Vector2 scale = (size - m_Extend) / size;
  for (UiVertex& vertex : mesh.vertices) vertex.position *= scale;
}

void WebImage::AddMeshInputs(Fingerprint& inputs) const {
  RoundCornerRawImage::AddMeshInputs(inputs);
  inputs.Add(m_Extend);
}

void WebImage::Describe(Class<WebImage>& c) {
  c.Base<RoundCornerRawImage>()
      .Field("m_Extend", &WebImage::m_Extend, kSaved)
      .Property("extend", &WebImage::extend, &WebImage::SetExtend)
      .Field("url", &WebImage::url, kSaved | kScript)
      .Field("fetchImageAction", &WebImage::fetchImageAction)
      .Field("cacheImageAction", &WebImage::cacheImageAction)
      .Method("SetNativeSize", &WebImage::SetNativeSize);
}

KILN_CLASS(WebImage);

}  // namespace plumwick
