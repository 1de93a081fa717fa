/*
 * Checks that a skin change by name takes effect without a frame in between and that an unknown
 * name throws.
 */
#include "core/gameplay/picture_helpers.h"
#include "kiln/skeleton/skeleton.h"
#include "kiln/skeleton/skeleton_skin.h"
#include "kiln_skeleton/skeleton_fixture.h"

namespace plumwick {
namespace {

using SkinTest = test::SkeletonTest;

TEST_F(SkinTest, ASkinChangeShowsAtOnce) {
  const kiln::Ref<kiln::UiSkeleton> crate = kiln::SceneObject::Create("Crate")->AddComponent<kiln::UiSkeleton>();
  crate->asset = Load();
  // The skeleton has to be built from its asset before a skin can be set on it.
  crate->Initialize(true);
  Extensions::ChangeSkin(*crate, "blue");
  EXPECT_EQ(crate->GetSkeleton()->Skin()->name, "blue");
  EXPECT_THROW(Extensions::ChangeSkin(*crate, "gold"), kiln::Error);
}

}  // namespace
}  // namespace plumwick
