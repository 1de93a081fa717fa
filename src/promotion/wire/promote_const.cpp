#include "promotion/wire/promote_const.h"

#include "kiln/reflect/class.h"

namespace plumwick::PromoteConst {
namespace {

void Describe(kiln::Namespace& c) {
  c.Constant("AD_ACTION_GET", AD_ACTION_GET)
      .Constant("AD_ACTION_BUFFER", AD_ACTION_BUFFER)
      .Constant("AD_ACTION_SHOW", AD_ACTION_SHOW)
      .Constant("AD_ACTION_CLICK", AD_ACTION_CLICK)
      .Constant("AD_ACTION_INSTALL", AD_ACTION_INSTALL)
      .Constant("GAME_ACTION_LAUNCH", GAME_ACTION_LAUNCH)
      .Constant("GAME_ACTION_INSTALL", GAME_ACTION_INSTALL)
      .Constant("GAME_ACTION_ACTIVE", GAME_ACTION_ACTIVE)
      .Constant("GAME_ACTION_SESSION_IN", GAME_ACTION_SESSION_IN)
      .Constant("GAME_ACTION_SESSION_OUT", GAME_ACTION_SESSION_OUT)
      .Constant("AD_SOURCE_INNER", AD_SOURCE_INNER)
      .Constant("AD_SOURCE_OUTER", AD_SOURCE_OUTER)
      .Constant("AD_SOURCE_MOREGAME", AD_SOURCE_MOREGAME)
      .Constant("AD_SHOW_TYPE_SPLASH", AD_SHOW_TYPE_SPLASH)
      .Constant("AD_SHOW_TYPE_BANNER", AD_SHOW_TYPE_BANNER)
      .Constant("AD_SHOW_TYPE_INTER", AD_SHOW_TYPE_INTER)
      .Constant("AD_SHOW_TYPE_VIDEO", AD_SHOW_TYPE_VIDEO)
      .Constant("AD_SHOW_TYPE_FLOAT", AD_SHOW_TYPE_FLOAT)
      .Constant("AD_SHOW_TYPE_MOREGAME_BUTTON_MAIN_ENTRY", AD_SHOW_TYPE_MOREGAME_BUTTON_MAIN_ENTRY)
      .Constant("AD_SHOW_TYPE_MOREGAME_BUTTON_GAME_OWN", AD_SHOW_TYPE_MOREGAME_BUTTON_GAME_OWN)
      .Constant("AD_SHOW_TYPE_MOREGAME_PROMOTION", AD_SHOW_TYPE_MOREGAME_PROMOTION)
      .Constant("CACHE_DATA_HOURS", CACHE_DATA_HOURS)
      .StaticProperty("REPORT_BASE_URL", &REPORT_BASE_URL)
      .StaticProperty("REPORT_URL_AD", &REPORT_URL_AD)
      .StaticProperty("DEFAULT_URL_IOS", &DEFAULT_URL_IOS)
      .StaticProperty("DEFAULT_URL_IOS_EDU", &DEFAULT_URL_IOS_EDU)
      .StaticProperty("DEFAULT_URL_ANDROID", &DEFAULT_URL_ANDROID);
}

KILN_NAMESPACE(PromoteConst, Describe);

}  // namespace
}  // namespace plumwick::PromoteConst
