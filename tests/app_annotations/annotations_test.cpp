#include "app/lua_annotations.h"
#include "support/engine_test.h"

#include <regex>

#include "kiln/system/text.h"

namespace {

using namespace kiln;
using namespace testing;

class LuaAnnotationsTest : public test::EngineTest {};

// Run in a table of their own, the annotations must build a stand-in for exactly the globals that the bindings make,
// with the enumerations' and constants' real values: so they are valid Lua, in an order that works, and say no more
// and no less than scripts get.
TEST_F(LuaAnnotationsTest, BuildAStandInForEachGlobalWithItsRealValues) {
  const LuaValue standIns = Lua().NewTable();
  Lua().Run(plumwick::LuaAnnotations(), "plumwick.lua", standIns);
  Lua().Globals().Set("standIns", standIns);

  EXPECT_EQ(Eval(R"(
    local faults = {}
    local function isClass(name, value) return type(value) == "table" and getmetatable(value) == name end
    for name, value in pairs(_G) do
      if isClass(name, value) and standIns[name] == nil then faults[#faults + 1] = "missing " .. name end
    end
    local function compare(path, standIn, real)
      for key, value in pairs(standIn) do
        local name = path .. "." .. key
        if type(value) == "table" then
          compare(name, value, real[key])
        elseif type(value) ~= "function" and real[key] ~= value then
          faults[#faults + 1] = name .. " is " .. tostring(real[key]) .. ", not " .. tostring(value)
        end
      end
    end
    for name, standIn in pairs(standIns) do
      if name ~= "ScriptEvent" then
        if not isClass(name, _G[name]) then faults[#faults + 1] = "no global " .. name
        else compare(name, standIn, _G[name]) end
      end
    end
    table.sort(faults)
    return #faults == 0 and "" or table.concat(faults, "; ")
  )"),
            "");
  EXPECT_EQ(Eval("return standIns.emErrorCode.None, standIns.RuntimeDebug.CommandPosEnum.Top"), "0,1");
}

// What a language server makes of the annotations, for each kind of member that a description lists.
TEST_F(LuaAnnotationsTest, DeclareEachKindOfMember) {
  const std::string annotations = plumwick::LuaAnnotations();
  const std::vector<std::string> declarations = {
      // A static function of a table.
      "---@param text string\n---@return string\nfunction ZNUtils.Md5(text) end\n",
      // Outputs follow the result, and so do inputs that the call gives back; a table changed in place is said to be.
      "---@param point Vector2\n---@return boolean\n---@return Vector2 retPoint Filled by the call: not passed.\n"
      "---@return number d Filled by the call: not passed.\n"
      "function ZNUtils.ClosestPointOnLine(linePt1, linePt2, point) end\n",
      "---@param path string Read, and given back after the result as the call left it.\n---@return string?\n"
      "---@return string path Read, and given back after the result as the call left it.\n"
      "function LuaManager.CustomLoader(path) end\n",
      "---@param url_group string[] The table or object passed holds what the call left in it.\n"
      "---@param gamePackName string\n---@return boolean\n"
      "function GameDownloader:StartDownload(url_group, gamePackName) end\n",
      // Parameters are named where the description names them; the values of a last list of any values may come one
      // by one.
      "---@overload fun(name: string, ...: any)\n---@param name string\n---@param params any[]\n"
      "function BrightfoldHelper.Track(name, params) end\n",
      // A name that is a keyword of Lua gets an underscore.
      "---@param end_ Vector2\n---@return number\nfunction ZNUtils.IsPointOnLine(p, start, end_) end\n",
      // A class says what it is for, a static member says so, and a routine may be given as a function.
      "---Starts a sub-game by name",
      "---@field main Camera? Static: read it from the class's table.\n",
      "---@param routine Routine|fun()\n",
      "---A value that the scene gives a behaviour's script",
      // A method, on a class that derives from another.
      "---@class GameManager: SingletonBase\n",
      "---@param gameName string\nfunction GameManager:StartGame(gameName) end\n",
      // An entity's handle may be nil, and a callback field may be left empty.
      "---@field onTouchBegan (fun(arg1: SceneObject, arg2: TouchEventData))?\n",
      "---@return TouchEventTrigger?\nfunction TouchEventTrigger.Get(object) end\n",
      // A constructor whose arguments have defaults.
      "---@overload fun(x?: number, y?: number): Vector2\nVector2 = {}\n",
      // An event, and the one question that a destroyed entity answers.
      "---@field OnInterstitialStart ScriptEvent Handlers get no arguments. Static: read it from the class's table.\n",
      "---@field OnError ScriptEvent Handlers get (GameDownloader, emErrorCode, string).\n",
      "---@class Entity\n---@field isAlive boolean",
      // Enumerations, also one held by a class's table.
      "---@enum emErrorCode\nemErrorCode = {\n  None = 0,\n",
      "---@enum RuntimeDebug.CommandPosEnum\nRuntimeDebug.CommandPosEnum = {\n  LeftTop = 0,\n",
  };
  for (const std::string& declaration : declarations) EXPECT_THAT(annotations, HasSubstr(declaration));
  EXPECT_TRUE(annotations.starts_with("---@meta\n"));
}

// Every parameter and output of an exported function or constructor has a name, so that an author reads what to pass
// without the sources: a function listed without .Names shows as arg1, arg2 and fails here. Only the parameters of a
// function type (a callback's) are numbered, as types carry no names.
TEST_F(LuaAnnotationsTest, NameEveryParameterOfEveryExportedFunction) {
  constexpr std::string_view kOverload = "---@overload fun(";
  const std::regex functionType(R"(fun\([^()]*\))");
  const std::regex numbered(R"(\barg[0-9]+\b)");
  std::vector<std::string> unnamed;
  for (const std::string& line : Split(plumwick::LuaAnnotations(), "\n")) {
    std::string own = line.starts_with(kOverload) ? line.substr(kOverload.size()) : line;
    for (std::string before; before != own;) {
      before = own;
      own = std::regex_replace(own, functionType, "fun()");
    }
    if (std::regex_search(own, numbered)) unnamed.push_back(line);
  }
  EXPECT_THAT(unnamed, IsEmpty());
}

// The classes that a sub-game uses most each say what they are for.
TEST_F(LuaAnnotationsTest, SayWhatTheMostUsedClassesAreFor) {
  for (const char* name :
       {"Input", "Time", "SceneObject", "Transform", "Camera", "ZNSound2D", "SceneResourcesManager", "ResourcesManager",
        "GameCommonManager", "GameManager", "DailyBonusManager", "ClaimCoinManager", "GameSettingManager",
        "ShowNotifyManager", "LoadFromAlbumManager", "ViewScreenPhotoManager"}) {
    const ClassInfo* type = FindClass(name);
    ASSERT_NE(type, nullptr) << name;
    EXPECT_FALSE(type->summary.empty()) << name;
  }
}

}  // namespace
