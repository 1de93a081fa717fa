#include "app/lua_annotations.h"
#include "support/engine_test.h"

#include <regex>
#include <set>

#include "kiln/system/files.h"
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

/// The functions that the annotations make generic, as "Class.name" or "Class:name".
std::set<std::string> GenericFunctions(const std::string& annotations) {
  std::set<std::string> generic;
  bool isGeneric = false;
  for (const std::string& line : Split(annotations, "\n")) {
    if (line.starts_with("---@generic ")) isGeneric = true;
    if (!line.starts_with("function ")) continue;
    if (isGeneric) generic.insert(line.substr(9, line.find('(') - 9));
    isGeneric = false;
  }
  return generic;
}

constexpr std::string_view kScene = R"(
  local object = SceneObject("Box")
  local camera = object:AddComponent(Camera)
  local child = SceneObject("Child", object.transform)
  child:AddComponent(SpriteRenderer)
  local heart = "Assets/Resources/Art/Icons/heart.png"
  UiTools.SetUI(nil)
)";

// A lookup by class is declared `---@generic T`, `---@param type T`, `---@return T?`, so that a language server knows
// obj:GetComponent(Camera) for a Camera; the bindings give just that, an instance of the class asked, for each such
// function. Nil stays where it is a real answer: a component that is not there.
TEST_F(LuaAnnotationsTest, GenericLookupsGiveTheClassAsked) {
  const std::string annotations = plumwick::LuaAnnotations();
  EXPECT_THAT(annotations, HasSubstr("---@generic T\n---@param type T\n---@return T?\n"
                                     "function SceneObject:GetComponent(type) end\n"));
  EXPECT_THAT(annotations, HasSubstr("---@generic T\n---@param type T\n---@return T\n"
                                     "function SceneObject:AddComponent(type) end\n"));
  EXPECT_THAT(annotations, HasSubstr("---@generic T\n---@param type T\n---@return T[]\n"
                                     "function SceneObject:GetComponents(type) end\n"));
  const struct {
    std::string function, call, asked;
  } calls[] = {
      {"SceneObject:AddComponent", "SceneObject('Other'):AddComponent(Camera)", "Camera"},
      {"SceneObject:GetComponent", "object:GetComponent(Camera)", "Camera"},
      {"Component:GetComponent", "camera:GetComponent(Camera)", "Camera"},
      {"SceneObject:GetComponents", "object:GetComponents(Camera)[1]", "Camera"},
      {"SceneObject:GetComponentInChildren", "object:GetComponentInChildren(SpriteRenderer)", "SpriteRenderer"},
      {"SceneObject:GetComponentsInChildren", "object:GetComponentsInChildren(SpriteRenderer)[1]", "SpriteRenderer"},
      {"SceneObject:GetComponentInParent", "child:GetComponentInParent(Camera)", "Camera"},
      {"SceneObject.FindOfType", "SceneObject.FindOfType(Camera)", "Camera"},
      {"SceneObject.FindAllOfType", "SceneObject.FindAllOfType(Camera)[1]", "Camera"},
      {"ResourcesManager.Load", "ResourcesManager.Load(Texture, heart)", "Texture"},
      {"ResourcesManager.LoadByRelativePath", "ResourcesManager.LoadByRelativePath(Texture, heart)", "Texture"},
      {"ResourcesManager.LoadMainAppResource", "ResourcesManager.LoadMainAppResource(Texture, heart)", "Texture"},
      {"ResourcesManager.LoadContainerResource", "ResourcesManager.LoadContainerResource(Texture, heart)", "Texture"},
      {"ResourcesManager.LoadResources", "ResourcesManager.LoadResources(Texture, heart)", "Texture"},
      {"Resources.Load", "Resources.Load('Art/Icons/heart', Texture)", "Texture"},
      {"UiTools.GetUIRootSrc", "UiTools.GetUIRootSrc(Canvas)", "Canvas"},
  };
  // A pack's manager answers from its pack, and these tests load none: its answer is the same call's as
  // ResourcesManager.Load's, which goes through it.
  std::set<std::string> proven = {"AssetBundleBaseGameManager:LoadAsset"};
  for (const auto& made : calls) proven.insert(made.function);
  EXPECT_EQ(GenericFunctions(annotations), proven) << "a generic function without a call here, or the reverse";

  Eval(std::string(kScene) + "scene = {object = object, camera = camera, child = child, heart = heart}");
  for (const auto& made : calls) {
    SCOPED_TRACE(made.function);
    EXPECT_EQ(Eval("local object, camera, child, heart = scene.object, scene.camera, scene.child, scene.heart\n"
                   "local found = " +
                   made.call + "\nreturn found ~= nil and getmetatable(found)"),
              made.asked);
  }
  // Without packs, the packs' managers say so as they are first asked.
  TakeErrors();
  EXPECT_EQ(Eval("return scene.object:GetComponent(SpriteRenderer), SceneObject.Find('Nowhere')"), "nil,nil");
}

/// The members that the descriptions say never give nil, as "Class.name".
std::set<std::string> NeverNilMembers() {
  std::set<std::string> members;
  for (const ClassInfo* type : AllClasses()) {
    for (const Member& member : type->members) {
      const bool isNeverNil = (member.flags & kNotNil) || member.getter.isNeverNil ||
                              std::ranges::any_of(member.overloads, &Function::isNeverNil);
      if (isNeverNil && (member.flags & kScript)) members.insert(type->name + "." + member.name);
    }
  }
  return members;
}

// What the annotations give without `?` is never nil where the bindings answer it: a component's object and
// transform, a copy, a manager's Instance, a tween that Tweens makes and each step that configures it.
TEST_F(LuaAnnotationsTest, WhatIsNotMarkedNilIsNeverNil) {
  const std::string annotations = plumwick::LuaAnnotations();
  EXPECT_THAT(annotations, HasSubstr("---@field transform Transform\n"));
  EXPECT_THAT(annotations, HasSubstr("---@return Tween\nfunction Tween:Eased(ease) end\n"));
  EXPECT_THAT(annotations, HasSubstr("---@field Instance GameManager Static:"));
  EXPECT_THAT(annotations, HasSubstr("---@field Instance BrightfoldHelper? Static:")) << "nil until Init";

  const std::map<std::string, std::string> answers = {
      {"Component.sceneObject", "camera.sceneObject"},
      {"Component.transform", "camera.transform"},
      {"SceneObject.transform", "object.transform"},
      {"SceneObject.AddComponent", "object:AddComponent(SpriteRenderer)"},
      {"SceneObject.Instantiate", "SceneObject.Instantiate(object, nil)"},
      {"ResourcesManager.LoadPattern", "ResourcesManager.LoadPattern"},
      {"SceneResourcesManager.LoadPattern", "SceneResourcesManager.LoadPattern"},
      {"ZNUtils.s_watermarkInfo", "ZNUtils.s_watermarkInfo"},
      {"Tweens.To", "Tweens.To(object.transform, 'localPosition', Vector3(1, 0, 0), 1)"},
      {"Tweens.By", "Tweens.By(object.transform, 'localPosition', Vector3(1, 0, 0), 1)"},
      {"Tweens.Number", "Tweens.Number(object, 0, 1, 1, function() end)"},
      {"Tweens.Move", "Tweens.Move(object.transform, Vector3(1, 0, 0), 1)"},
      {"Tweens.MoveLocal", "Tweens.MoveLocal(object.transform, Vector3(1, 0, 0), 1)"},
      {"Tweens.MoveBy", "Tweens.MoveBy(object.transform, Vector3(1, 0, 0), 1)"},
      {"Tweens.Scale", "Tweens.Scale(object.transform, 2, 1)"},
      {"Tweens.Rotate", "Tweens.Rotate(object.transform, Vector3(0, 0, 90), 1)"},
      {"Tweens.RotateLocal", "Tweens.RotateLocal(object.transform, Vector3(0, 0, 90), 1)"},
      {"Tweens.Spin", "Tweens.Spin(object.transform, Vector3(0, 0, 90), 1)"},
      {"Tweens.Slide", "Tweens.Slide(rect, Vector2(1, 0), 1)"},
      {"Tweens.SlideY", "Tweens.SlideY(rect, 1, 1)"},
      {"Tweens.Resize", "Tweens.Resize(rect, Vector2(10, 10), 1)"},
      {"Tweens.Fade", "Tweens.Fade(sprite, 0, 1)"},
      {"Tweens.Tint", "Tweens.Tint(sprite, Color(1, 0, 0, 1), 1)"},
      {"Tweens.ShakePosition", "Tweens.ShakePosition(object.transform, Vector3(1, 1, 0), 1)"},
      {"Tweens.ShakeScale", "Tweens.ShakeScale(object.transform, 1, 1)"},
      {"Tween.Eased", "tween:Eased(Ease.SineOut)"},
      {"Tween.EasedBy", "tween:EasedBy(Curve())"},
      {"Tween.After", "tween:After(0.5)"},
      {"Tween.Repeat", "tween:Repeat(2)"},
      {"Tween.Yoyo", "tween:Yoyo()"},
      {"Tween.Named", "tween:Named('beat')"},
      {"Tween.OwnedBy", "tween:OwnedBy(object)"},
      {"Tween.OnUpdate", "tween:OnUpdate(function() end)"},
      {"Tween.OnComplete", "tween:OnComplete(function() end)"},
  };
  std::set<std::string> proven;
  for (const auto& [member, answer] : answers) proven.insert(member);
  std::set<std::string> marked = NeverNilMembers();
  // Every manager's Instance: each is made by its first use.
  std::vector<std::string> managers;
  std::erase_if(marked, [&](const std::string& member) {
    if (!member.ends_with(".Instance")) return false;
    managers.push_back(member.substr(0, member.find('.')));
    return true;
  });
  EXPECT_EQ(marked, proven) << "a member said never to give nil without an answer here, or the reverse";
  EXPECT_GT(managers.size(), 10u);

  Eval(std::string(kScene) +
       "scene = {object = object, camera = camera, rect = SceneObject('Rect'):AddComponent(UiRect),\n"
       "  sprite = child:GetComponent(SpriteRenderer)}\n"
       "scene.tween = Tweens.Move(object.transform, Vector3(1, 0, 0), 1)");
  for (const auto& [member, answer] : answers) {
    SCOPED_TRACE(member);
    EXPECT_EQ(Eval("local object, camera, rect, sprite, tween = scene.object, scene.camera, scene.rect, scene.sprite,"
                   " scene.tween\nreturn " +
                   answer + " ~= nil"),
              "true");
  }
  for (const std::string& manager : managers) {
    EXPECT_EQ(Eval("return " + manager + ".Instance ~= nil"), "true") << manager;
  }
  // Made here without packs or scripts, the managers say what they lack.
  TakeErrors();
}

// Each `---@operator` of a math type is what its operator really gives, for an operand of the type it names.
TEST_F(LuaAnnotationsTest, TheMathTypesOperatorsGiveWhatTheAnnotationsSay) {
  const std::string annotations = plumwick::LuaAnnotations();
  EXPECT_THAT(annotations, HasSubstr("---@class Vector3\n"));
  EXPECT_THAT(annotations, HasSubstr("---@operator add(Vector3): Vector3\n"));
  EXPECT_THAT(annotations, HasSubstr("---@operator mul(number): Vector3\n"));
  EXPECT_THAT(annotations, HasSubstr("---@operator unm: Vector3\n"));
  static const std::regex kClass(R"(^---@class (\w+))");
  static const std::regex kOperator(R"(^---@operator (\w+)(?:\((\w+)\))?: (\w+)$)");
  const std::map<std::string, std::string> symbols = {{"add", "+"}, {"sub", "-"}, {"mul", "*"},   {"div", "/"},
                                                      {"mod", "%"}, {"pow", "^"}, {"idiv", "//"}, {"concat", ".."}};
  std::string owner;
  int operators = 0;
  for (const std::string& line : Split(annotations, "\n")) {
    std::smatch match;
    if (std::regex_search(line, match, kClass)) owner = match[1];
    if (!std::regex_search(line, match, kOperator)) continue;
    ++operators;
    SCOPED_TRACE(line);
    // A value of each type, made as a script makes one.
    const auto valueOf = [](const std::string& type) {
      static const std::map<std::string, std::string> kMade = {{"number", "2"},
                                                               {"Color", "Color(1, 0.5, 0, 1)"},
                                                               {"Matrix4", "Matrix4.identity"},
                                                               {"Quaternion", "Quaternion(0, 0, 0, 1)"}};
      return kMade.contains(type) ? kMade.at(type) : type + "()";
    };
    const std::string expression = match[1] == "unm" ? "-" + valueOf(owner)
                                   : match[1] == "len"
                                       ? "#" + valueOf(owner)
                                       : valueOf(owner) + " " + symbols.at(match[1]) + " " + valueOf(match[2]);
    const std::string result = match[3];
    EXPECT_EQ(Eval("local r = " + expression + "\nreturn type(r) == 'number' and 'number' or getmetatable(r)"), result);
  }
  EXPECT_GT(operators, 15);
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

// So does every class that the authoring guide's code names, where an author meets it first.
TEST_F(LuaAnnotationsTest, SayWhatTheClassesOfTheAuthoringGuideAreFor) {
  const std::string guide = ReadFile(std::string(DOCS) + "/authoring.md");
  static const std::regex kCode("```[a-z]*\n([^`]*)```|`([^`\n]+)`");
  static const std::regex kName(R"(\b[A-Z]\w+\b)");
  std::set<std::string> named, undescribed;
  for (auto code = std::sregex_iterator(guide.begin(), guide.end(), kCode); code != std::sregex_iterator(); ++code) {
    const std::string text = (*code)[1].matched ? (*code)[1].str() : (*code)[2].str();
    for (auto name = std::sregex_iterator(text.begin(), text.end(), kName); name != std::sregex_iterator(); ++name) {
      const ClassInfo* type = FindClass(name->str());
      if (!type || !type->isExported || type->category == ClassInfo::Category::kEnum) continue;
      named.insert(type->name);
      if (type->summary.empty()) undescribed.insert(type->name);
    }
  }
  EXPECT_GT(named.size(), 20u);
  EXPECT_THAT(undescribed, IsEmpty());
}

}  // namespace
