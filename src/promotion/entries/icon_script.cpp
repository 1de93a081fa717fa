/*
 * Adds up time in OnUpdate and, once more than INTERVAL seconds have passed, asks the getter for a
 * picture and blends it in over the previous one. mainTex is the picture being left, targetTex the
 * one coming in, and p the progress, which grows by one a second.
 */
#include "promotion/entries/icon_script.h"

#include "kiln/graphics/textures/texture.h"
#include "kiln/system/time.h"

namespace plumwick {

using namespace kiln;

// Inside this class the name RawImage means this method, so the component type has to be written
// as kiln::RawImage.
Ref<RawImage> IconScript::RawImage() {
  if (!_rawImage) _rawImage = Object().GetComponent<kiln::RawImage>();
  return _rawImage;
}

void IconScript::SetAction(Callback<std::shared_ptr<DisplayModel>()> getter, std::shared_ptr<Texture> defaultIcon) {
  mGetTextureAction = std::move(getter);
  _defaultIcon = defaultIcon;
  if (const Ref<kiln::RawImage> image = RawImage()) image->texture = std::move(defaultIcon);
}

void IconScript::OnClicked() { mGetTextureAction(); }

void IconScript::OnUpdate() {
  // t starts at 11, above INTERVAL, so the first update already tries a change. It is reset even
  // when ChangeTexture finds no picture, and the next try then waits a whole interval.
  if (t > INTERVAL) {
    t = 0;
    ChangeTexture();
  }
  if (mMat) mMat->SetFloat("_Progress", p);
  if (targetTex && !targetTex->name.empty()) p += Time::Delta();
  t += Time::Delta();
}

void IconScript::ChangeTexture() {
  if (!mGetTextureAction) return;
  const std::shared_ptr<DisplayModel> model = mGetTextureAction();
  if (!model || !model->icon || model->icon->name.empty()) return;
  const Ref<kiln::RawImage> image = RawImage();
  if (!image) return;
  // The default icon is spared. With pictures A, B and C the changes go from the default to A,
  // from A to B and from B to C, and the third one destroys A.
  if (mainTex && mainTex != _defaultIcon) mainTex->Destroy();
  p = 0;
  mainTex = targetTex ? targetTex : image->texture;
  targetTex = model->icon;
  if (!mMat) {
    mMat = Material::Create(kShaderName);
    image->material = mMat;
  }
  image->texture = mainTex;
  if (mMat) {
    mMat->SetTexture("_MainTex", mainTex);
    mMat->SetTexture("_ToTex", targetTex);
  }
  if (newIcon) newIcon->Object().SetActive(model->isNew);
}

void IconScript::Describe(Class<IconScript>& c) {
  c.Constant("INTERVAL", INTERVAL)
      .Field("newIcon", &IconScript::newIcon, kSaved | kScript)
      .Field("t", &IconScript::t)
      .Field("p", &IconScript::p)
      .Method("SetAction", &IconScript::SetAction)
      .Names({"getter", "defaultIcon"})
      .Method("OnClicked", &IconScript::OnClicked);
}

KILN_CLASS(IconScript);

}  // namespace plumwick
