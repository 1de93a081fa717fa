#pragma once

#include "core/g.h"

/// The promotion protocol's words and addresses. They are those of G, which the whole host shares, under the names that
/// the protocol gives them; scripts see them all as the table PromoteConst.
namespace plumwick::PromoteConst {

using G::AD_ACTION_BUFFER;
using G::AD_ACTION_CLICK;
using G::AD_ACTION_GET;
using G::AD_ACTION_INSTALL;
using G::AD_ACTION_SHOW;
using G::AD_SHOW_TYPE_BANNER;
using G::AD_SHOW_TYPE_FLOAT;
using G::AD_SHOW_TYPE_INTER;
using G::AD_SHOW_TYPE_MOREGAME_BUTTON_GAME_OWN;
using G::AD_SHOW_TYPE_MOREGAME_BUTTON_MAIN_ENTRY;
using G::AD_SHOW_TYPE_MOREGAME_PROMOTION;
using G::AD_SHOW_TYPE_SPLASH;
using G::AD_SHOW_TYPE_VIDEO;
using G::AD_SOURCE_INNER;
using G::AD_SOURCE_MOREGAME;
using G::AD_SOURCE_OUTER;
using G::CACHE_DATA_HOURS;
using G::DEFAULT_URL_ANDROID;
using G::DEFAULT_URL_IOS;
using G::DEFAULT_URL_IOS_EDU;
using G::GAME_ACTION_ACTIVE;
using G::GAME_ACTION_INSTALL;
using G::GAME_ACTION_LAUNCH;
using G::GAME_ACTION_SESSION_IN;
using G::GAME_ACTION_SESSION_OUT;
using G::REPORT_BASE_URL;
using G::REPORT_URL_AD;

}  // namespace plumwick::PromoteConst
