/*
 * Builds a full-view picture from a camera and a quad, and takes it away with a fade. Show stores
 * the path and creates the object; OnCreate does the whole build and has LoadSplashTexture read
 * the path back. Hide takes the splash out of the shared record and hands it to Fadeout, which
 * destroys the object with its camera and quad.
 */
#include "panels/launch/static_splash.h"

#include <algorithm>

#include "kiln/graphics/camera.h"
#include "kiln/graphics/materials/material.h"
#include "kiln/graphics/materials/shader.h"
#include "kiln/graphics/meshes/mesh.h"
#include "kiln/graphics/renderers/mesh_filter.h"
#include "kiln/graphics/renderers/mesh_renderer.h"
#include "kiln/graphics/screen.h"
#include "kiln/graphics/textures/texture.h"
#include "kiln/net/web_request.h"
#include "kiln/system/application.h"
#include "kiln/system/files.h"
#include "kiln/tween/tweens.h"

namespace plumwick {

namespace {
// Far from the origin, so that scene content around it stays out of the splash camera's view.
constexpr kiln::Vector3 kOutOfTheWay{1000, 1000, 1000};
constexpr float kFadeDelay = 0.15f;
constexpr float kFadeSeconds = 0.3f;
}  // namespace

StaticSplash::Shown& StaticSplash::State() { return kiln::Service<Shown>(); }

void StaticSplash::Show(const std::string& splashPath) {
  Shown& state = State();
  if (state.sLastStaticSplash) {
    kiln::LogError("仅能存在一个静态Splash!");
    return;
  }
  // Stored before the component is added, because OnCreate already needs it to find the picture.
  state.sLastSplashPath = splashPath;
  state.sLastStaticSplash = kiln::SceneObject::Create(kObjectName)->AddComponent<StaticSplash>();
}

void StaticSplash::Hide() {
  Shown& state = State();
  if (!state.sLastStaticSplash) {
    kiln::LogError("需要先调用StaticSplash.Show");
    return;
  }
  // The record is emptied before the fade begins, so a new Show is accepted while the old splash
  // is still fading.
  const kiln::Ref<StaticSplash> shown = std::exchange(state.sLastStaticSplash, nullptr);
  shown->Fadeout();
}

void StaticSplash::OnCreate() {
  Object().KeepAcrossScenes();
  GetTransform().SetPosition(kOutOfTheWay);
  const kiln::Ref<kiln::Camera> camera = Object().AddComponent<kiln::Camera>([](kiln::Camera& c) {
    // Only depth is cleared, so what the other cameras drew remains and shows through as the quad
    // fades.
    c.clearFlags = kiln::ClearFlags::kDepth;
    c.depth = kCameraDepth;
  });
  auto mesh = std::make_shared<kiln::Mesh>();
  // A quad of size 1 around its centre, so its scale is also its width and height. The corners run
  // bottom left, top left, top right, bottom right, and the texture coordinates follow the same
  // order.
  mesh->SetPositions({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
  mesh->SetUvs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  // The view at distance 1, measured from the far corner of the viewport.
  const kiln::Vector3 corner = GetTransform().InverseTransformPoint(camera->ViewportToWorldPoint({1, 1, 1})) * 2.0f;
  mSplashQuad = kiln::SceneObject::Create("__splashQuad", &GetTransform());
  mSplashQuad->AddComponent<kiln::MeshFilter>()->SetOwnMesh(mesh);
  auto material = std::make_shared<kiln::Material>(kiln::Shader::Find("PMShader/Color"));
  const std::shared_ptr<kiln::Texture> picture = LoadSplashTexture();
  if (picture) material->SetMainTexture(picture);
  mSplashQuad->AddComponent<kiln::MeshRenderer>()->SetOwnMaterial(material);
  kiln::Transform& quad = mSplashQuad->GetTransform();
  // The same distance at which the view was measured; at another one the quad would no longer
  // match it.
  quad.SetLocalPosition({0, 0, 1});
  quad.SetLocalRotation(kiln::Quaternion(1, 0, 0, 0));
  if (!picture) {
    // With no picture there are no proportions to keep, so the quad takes exactly the size of the
    // view.
    quad.SetLocalScale({corner.x, corner.y, 1});
    return;
  }
  const float w = static_cast<float>(picture->Width()), h = static_cast<float>(picture->Height());
  // The larger ratio makes the picture cover the view and lets the rest run over the edge. A view
  // of 2 by 1 and a picture of 1000 by 1000 give 0.001 and 0.002, so the quad becomes 2 by 2.
  const float s = std::max(corner.y / h, corner.x / w);
  quad.SetLocalScale({w * s, h * s, 0});
}

std::shared_ptr<kiln::Texture> StaticSplash::LoadSplashTexture() const {
  // A square screen counts as portrait.
  const bool isLandscape = kiln::Screen::Height() < kiln::Screen::Width();
  const std::string name =
      State().sLastSplashPath + "/" + (isLandscape ? "Default-Landscape" : "Default-Portrait") + ".png";
  const std::string& shipped = kiln::Application::ShippedDataPath();
  try {
    // A data path with a scheme is a URL and cannot be opened as a file, so the picture is
    // requested and waited for.
    if (shipped.find("://") != std::string::npos) {
      kiln::HttpRequest ask;
      ask.url = shipped + "/" + name;
      ask.timeout = kPackedLoadSeconds;
      const std::shared_ptr<kiln::WebRequest> request = kiln::WebRequest::SendAndWait(std::move(ask));
      if (!request->Succeeded()) return nullptr;
      return kiln::Texture::Decode(request->Bytes());
    }
    const std::optional<std::string> bytes = kiln::TryReadFile(kiln::JoinInside(kiln::Path(shipped), name));
    // A file that cannot be read ends like a failed request, with no picture.
    return bytes ? kiln::Texture::Decode(*bytes) : nullptr;
  } catch (const std::exception&) {
    return nullptr;  // no picture: the quad shows the material's colour
  }
}

void StaticSplash::Fadeout() {
  const kiln::Ref<kiln::MeshRenderer> renderer =
      mSplashQuad ? mSplashQuad->GetComponent<kiln::MeshRenderer>() : nullptr;
  // With nothing to fade, the tween that destroys the object would never run, so it is destroyed
  // here.
  if (!renderer) {
    Object().Destroy();
    return;
  }
  // The object lives 0.45 seconds more: 0.15 of delay and 0.3 of fading.
  kiln::Tweens::Fade(*renderer, 0, kFadeSeconds)
      ->Eased(kiln::Ease::kLinear)
      ->After(kFadeDelay)
      ->OnComplete({this, [this] { Object().Destroy(); }});
}

void StaticSplash::Describe(kiln::Class<StaticSplash>& c) {
  // The quad is registered without kSaved, since OnCreate builds it anew.
  c.Field("mSplashQuad", &StaticSplash::mSplashQuad)
      .Static("Show", &StaticSplash::Show)
      .Names({"splashPath"})
      .Static("Hide", &StaticSplash::Hide)
      .Method("Fadeout", &StaticSplash::Fadeout)
      .Method("LoadSplashTexture", &StaticSplash::LoadSplashTexture);
}

KILN_CLASS(StaticSplash);

}  // namespace plumwick
