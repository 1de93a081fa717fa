/*
 * Asks for the built-in templates, settings panels, textures, sprites, fonts, sounds, text and
 * shaders by name and expects each request to give something. Resources::Load takes the wanted
 * kind as its template argument, so a name counts as found only for the kind it is asked as;
 * shaders go through Shader::Find instead. The checks are EXPECTs with the name streamed in, so a
 * single run reports all the names that fail, not just the first. The lists share no state and can
 * be extended or reordered freely.
 */
#include "kiln/assets/resources.h"
#include "kiln/audio/sound_clip.h"
#include "kiln/graphics/materials/shader.h"
#include "kiln/graphics/textures/sprite.h"
#include "kiln/graphics/textures/texture.h"
#include "kiln/ui/text/font.h"
#include "support/engine_test.h"

namespace {

using namespace kiln;

using BuiltInResources = test::EngineTest;

/// Every built-in resource that the host loads by a fixed name is there under that name, of its kind, and loads
/// without complaint: a renamed or damaged file would otherwise show only when a child opens the panel that needs it.
TEST_F(BuiltInResources, EachNamedResourceLoads) {
  const std::string_view kTemplates[] = {
      "LuaEnvStarter",
      "ConsoleLogWindow/LogText",
      "DaddyPrefab",
      "UI/UI Root",
      "DailyBonusPanel",
      "DailyBonusPanel_Portrait",
      "ClaimCoinL",
      "ClaimCoinP",
      "ParentControlL",
      "ParentControlP",
      "ShowNotifyL",
      "ShowNotifyP",
      "LoadFromAlbumP",
      "ViewScreenPhotoL",
      "ViewScreenPhotoP",
      "MoreGameButton",
      "BannerItem",
      "TableItem",
      "InterstitialPanelPic_L",
      "InterstitialPanelPic_P",
      "InterstitialPanelVid_L",
      "InterstitialPanelVid_P",
  };
  for (const std::string_view name : kTemplates) EXPECT_TRUE(Resources::Load<SceneObject>(name)) << name;
  // Four switches of two values and two sides make 2 x 2 x 2 x 2 x 2 = 32 panels, and a gap in any
  // combination fails by its full name.
  for (int home = 0; home < 2; ++home) {
    for (int show = 0; show < 2; ++show) {
      for (int rate = 0; rate < 2; ++rate) {
        for (int follow = 0; follow < 2; ++follow) {
          for (const char side : {'l', 'p'}) {
            // The store part is fixed at 0 in the text. With home 1, show 0, rate 1, follow 0 and
            // side l the name is settingpanel_home1_store0_show0_rate1_follow0_l.
            const std::string name =
                fmt::format("settingpanel_home{}_store0_show{}_rate{}_follow{}_{}", home, show, rate, follow, side);
            EXPECT_TRUE(Resources::Load<SceneObject>(name)) << name;
          }
        }
      }
    }
  }
  const std::string_view kTextures[] = {
      "Textures/Brush",
      "Textures/none_texture",
      "UI/Cloth/none",
      "ClaimCoin/ads",
      "ClaimCoin/ads_s",
      "ClaimCoin/ads_cn",
      "ClaimCoin/ads_s_cn",
      "pmmoregame_button_default",
      "ad",
      "adcn",
  };
  for (const std::string_view name : kTextures) EXPECT_TRUE(Resources::Load<Texture>(name)) << name;
  // ClaimCoin holds names of both kinds: ads is asked for as a Texture above, f03 as a Sprite
  // here.
  const std::string_view kSprites[] = {"ClaimCoin/f03",  "ClaimCoin/f04", "imgs/music_on",
                                       "imgs/music_off", "imgs/tik_tok",  "imgs/facebook"};
  for (const std::string_view name : kSprites) EXPECT_TRUE(Resources::Load<Sprite>(name)) << name;
  const std::string_view kFonts[] = {"Font/simhei", "Font/SourceHanSansSC-Bold", "Font/Berlin X-Bold"};
  for (const std::string_view name : kFonts) EXPECT_TRUE(Resources::Load<Font>(name)) << name;
  const std::string_view kSounds[] = {"button", "close",         "popup",         "award",
                                      "wrong",  "Sounds/bling1", "Sounds/bling2", "Sounds/Common_021"};
  for (const std::string_view name : kSounds) EXPECT_TRUE(Resources::Load<SoundClip>(name)) << name;
  for (const std::string_view language : {"English", "Chinese"}) {
    // The voice numbers have gaps and leading zeros, so they are listed as text instead of
    // counted. Two languages by six voices give 12 clips, the first being
    // Sounds/English/Nuvie_001.
    for (const std::string_view voice : {"001", "004", "005", "010", "011", "012"}) {
      const std::string name = fmt::format("Sounds/{}/Nuvie_{}", language, voice);
      EXPECT_TRUE(Resources::Load<SoundClip>(name)) << name;
    }
  }
  EXPECT_TRUE(Resources::Load<TextAsset>("words"));
  const std::string_view kShaders[] = {
      "PMShader/Color",      "PMShader/CoverDest",      "PMShader/Draw Texture",
      "PMShader/Fluid Wave", "PMShader/Scratch",        "PMShader/Water",
      "Paint/Canvas",        "Paint/CoverTexture",      "Paint/Draw",
      "Paint/Erase",         "Paint/Scratch",           "Skeleton/SkeletonClothRender",
      "Skeleton/Sprite",     "Promotion/IconCrossFade",
  };
  // These are shader names, spaces included, and must match exactly what Shader::Find looks up.
  for (const std::string_view name : kShaders) EXPECT_TRUE(Shader::Find(name)) << name;
}

}  // namespace
