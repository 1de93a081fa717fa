/*
 * Sorts a device into a test group, keeps the result in the preferences, and parses point lists
 * out of text assets. GetCurrentABType runs InitABConfVersion, which settles the group from the
 * old-user mark, then the stored number, then the device id, and leaves it in the shared Grouping;
 * later calls keep a group that is not NoneType. The install mark has to be written before
 * IsOldUser is first asked, since that answer is cached for the process. AbTest is a separate
 * grouping that borrows DeviceNumber and needs InstallInit to run before LoginInit.
 */
#include "platform/grouping/otterby_cs_utils.h"

#include "bridge/device_facts.h"
#include "bridge/system_requests.h"
#include "content/loading/resources_manager.h"
#include "core/crypto/crypt_utils.h"
#include "core/text/numbers.h"
#include "kiln/assets/asset.h"
#include "kiln/kiln.h"
#include "kiln/system/application.h"
#include "kiln/system/preferences.h"
#include "kiln/system/text.h"

namespace plumwick {
namespace {

namespace Preferences = kiln::Preferences;

// Lies outside the enum's 0 to 3, so a stored AType, which is 0, is not mistaken for a missing
// choice.
constexpr int kNotChosen = -1;
constexpr char kTestOldUserKey[] = "IsTestOldUser";
constexpr size_t kIdDigits = 6;
constexpr uint32_t kGroupCount = 10;
// Remainders 0 to 4 give group A and 5 to 9 group B, an even split of the ten.
constexpr uint32_t kFirstOfGroupB = 5;

// NoneType means that no group is settled yet, and an empty sOldUser that the preferences have not
// been asked yet.
struct Grouping {
  ABConfVersionType sABType = ABConfVersionType::NoneType;
  std::optional<bool> sOldUser;
};

Grouping& State() { return kiln::Service<Grouping>(); }

// A number outside the enum can get here through a cast from the preferences, so the index is
// checked; a negative one becomes a huge size_t and also ends as "Unknown".
std::string_view NameOf(ABConfVersionType type) {
  constexpr std::string_view kNames[] = {"AType", "BType", "OldUserType", "NoneType"};
  const auto index = static_cast<size_t>(type);
  return index < std::size(kNames) ? kNames[index] : "Unknown";
}

void LogGroup() {
  kiln::LogInfo("<color=yellow>当前项目的AB测试版本为：</color><color=#69d7f7>{}</color>", NameOf(State().sABType));
}

void StoreGroup(ABConfVersionType type) {
  Preferences::SetInt(OtterbyCSUtils::SAVE_ABCONFVERSION_KEY, static_cast<int>(type));
  Preferences::Save();
}

// The whole text has to be hexadecimal: from_chars stops at the first other character, and the end
// check then refuses "12g4" rather than taking 0x12. A number too large for 32 bits is refused
// too.
std::optional<uint32_t> ReadHex(std::string_view digits) {
  uint32_t number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number, 16);
  if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
  return number;
}

float ReadCoordinate(const std::string& text, const std::string& piece, const std::string& path) {
  const std::optional<float> number = TryParse<float>(text);
  if (!number) throw kiln::Error("{}: \"{}\" is no point x,y,z: \"{}\" is no number", path, piece, text);
  return *number;
}

}  // namespace

// Hands out the shared variable itself, so a group written through it makes InitABConfVersion
// return at once and is not stored.
ABConfVersionType& OtterbyCSUtils::sABType() { return State().sABType; }

bool OtterbyCSUtils::IsOldUser() {
  std::optional<bool>& old = State().sOldUser;
  // Asked once per process: a mark set by SetInstallABConfVersion after this has run changes the
  // answer only from the next start.
  if (!old) old = Preferences::GetInt(ZNUtils::GetThisAppVerName()) == 0;
  return *old;
}

void OtterbyCSUtils::SetInstallABConfVersion() {
  Preferences::SetInt(ZNUtils::GetThisAppVerName(), 1);
  Preferences::Save();
}

int OtterbyCSUtils::GetInstallABConfVersion() { return Preferences::GetInt(ZNUtils::GetThisAppVerName()); }

void OtterbyCSUtils::InitABConfVersion() {
  Grouping& state = State();
  if (state.sABType != ABConfVersionType::NoneType) return;
  // For an old user the stored number is not looked at but overwritten with A.
  if (IsOldUser()) {
    state.sABType = ABConfVersionType::AType;
    StoreGroup(state.sABType);
    kiln::LogInfo("<color=red>当前用户为老用户，将直接分配到A组</color>");
  } else {
    const int stored = Preferences::GetInt(SAVE_ABCONFVERSION_KEY, kNotChosen);
    // The device path logs and stores by itself, so this returns before the LogGroup below.
    if (stored == kNotChosen) return InitABConfVersionByDeviceUID();
    state.sABType = static_cast<ABConfVersionType>(stored);
  }
  LogGroup();
}

// An id ending in "1a2b3c" gives 1715004. A shorter id, or one with a character that is no
// hexadecimal digit among its last six, takes the hash path.
uint32_t OtterbyCSUtils::DeviceNumber(const std::string& deviceId) {
  const std::string_view id = deviceId;
  if (id.size() >= kIdDigits) {
    if (const std::optional<uint32_t> number = ReadHex(id.substr(id.size() - kIdDigits))) return *number;
  }
  // Dereferenced without a check, which relies on Md5 returning at least six hexadecimal digits.
  // The temporary string lives until the full expression ends, so the view stays valid.
  return *ReadHex(std::string_view(CryptUtils::Md5(deviceId)).substr(0, kIdDigits));
}

void OtterbyCSUtils::InitABConfVersionByDeviceUID() {
  const uint32_t number = DeviceNumber(ZNUtils::GetDeviceUID());
  // 1715004 leaves 4 and falls into A; 15, from an id ending in "00000f", leaves 5 and falls into
  // B.
  State().sABType = number % kGroupCount < kFirstOfGroupB ? ABConfVersionType::AType : ABConfVersionType::BType;
  LogGroup();
  StoreGroup(State().sABType);
}

ABConfVersionType OtterbyCSUtils::GetCurrentABType() {
  InitABConfVersion();
  ABConfVersionType& type = State().sABType;
  // Reached for instance when the stored number was itself 3, which InitABConfVersion takes over
  // as it stands; the caller then gets NoneType.
  if (type == ABConfVersionType::NoneType) {
    kiln::LogError("AB测试数据初始化失败，请检查 OtterbyCSUtils.InitABConfVersion，查找原因");
  } else if (type == ABConfVersionType::BType) {
    // Group B is reported as A for the rest of the run; the stored group stays B.
    type = ABConfVersionType::AType;
  }
  return type;
}

std::string OtterbyCSUtils::GetABConfVersionEndNumString() {
  const ABConfVersionType type = GetCurrentABType();
  // The old-user answer wins over the type: such a device gives "2" although its group is A.
  return std::to_string(static_cast<int>(IsOldUser() ? ABConfVersionType::OldUserType : type));
}

void OtterbyCSUtils::ChangeDeviceABConfVersion(int type) {
  if (!kiln::Application::IsDebugBuild()) return;
  InitABConfVersion();
  State().sABType = static_cast<ABConfVersionType>(type);
  StoreGroup(State().sABType);
  const std::string_view name = NameOf(State().sABType);
  kiln::LogWarning(
      "<color=yellow>当前项目的AB测试版本被强制修改了，请注意是否为测试操作：</color>\n<color=#69d7f7>{}</color>",
      name);
  ZNUtils::ShowMessageBox(fmt::format("当前项目的AB测试被强制修改为了：\n{}\n重启生效", name));
}

void OtterbyCSUtils::SetIsTestOldUser(bool value) {
  if (!kiln::Application::IsDebugBuild()) return;
  Preferences::SetInt(kTestOldUserKey, value ? 1 : 0);
  Preferences::Save();
}

std::vector<kiln::Vector3> OtterbyCSUtils::GetPositionListByPath(const std::string& path) {
  const auto text = ResourcesManager::LoadByRelativePath(&kiln::ClassOf<kiln::TextAsset>(), path)
                        .As<std::shared_ptr<kiln::TextAsset>>();
  if (!text) throw kiln::Error("there is no text asset {}", path);
  std::vector<kiln::Vector3> points;
  for (const std::string& piece : kiln::Split(text->text, "!")) {
    // A trailing or doubled "!" adds no point: "1,2,3!4,5,6!" gives two.
    if (piece.empty()) continue;
    const std::vector<std::string> parts = kiln::Split(piece, ",");
    // Fields beyond the third are ignored, so "1,2,3,9" is read as 1,2,3.
    if (parts.size() < 3) throw kiln::Error("{}: \"{}\" is no point x,y,z", path, piece);
    points.emplace_back(ReadCoordinate(parts[0], piece, path), ReadCoordinate(parts[1], piece, path),
                        ReadCoordinate(parts[2], piece, path));
  }
  return points;
}

// Loads and parses the whole list on each call, so a caller that needs several points does better
// with GetPositionListByPath. posNum counts from 0.
kiln::Vector3 OtterbyCSUtils::GetPositionWithTextFile(const std::string& path, int posNum) {
  const std::vector<kiln::Vector3> points = GetPositionListByPath(path);
  if (posNum < 0 || static_cast<size_t>(posNum) >= points.size()) {
    throw kiln::Error("{} holds {} points, and so none at {}", path, points.size(), posNum);
  }
  return points[posNum];
}

AbTest::State& AbTest::Get() { return kiln::Service<State>(); }

// Leaves the mark that LoginInit looks for. IsOpenABTest has to be set before this call, or
// nothing is written.
void AbTest::InstallInit() {
  if (Get().IsOpenABTest) Preferences::SetInt(ABTESTSIGN, 1);
}

// While the test is closed, both strings keep what they held. With the test open, a device without
// the mark gets "c".
void AbTest::LoginInit() {
  State& state = Get();
  if (!state.IsOpenABTest) return;
  if (Preferences::GetInt(ABTESTSIGN) != 0) {
    // Splits by the parity of the device number: 15 gives "a" and "1440", 1715004 gives "b" and
    // "1441".
    const bool isOdd = OtterbyCSUtils::DeviceNumber(ZNUtils::GetDeviceUID()) % 2 == 1;
    state.ABTYPE = isOdd ? "a" : "b";
    state.confVersion = isOdd ? "1440" : "1441";
  } else {
    state.ABTYPE = "c";
    state.confVersion = "1402";
  }
}

namespace {

// sABType is registered through its accessor, so a write from a script lands in the shared state;
// GetCurrentABType goes through a lambda that casts the enum to int.
void Describe(kiln::Namespace& c) {
  c.StaticField("sABType", &OtterbyCSUtils::sABType)
      .Static("GetCurrentABType", [] { return static_cast<int>(OtterbyCSUtils::GetCurrentABType()); })
      .Static("GetABConfVersionEndNumString", &OtterbyCSUtils::GetABConfVersionEndNumString)
      .Static("GetInstallABConfVersion", &OtterbyCSUtils::GetInstallABConfVersion)
      .Static("SetInstallABConfVersion", &OtterbyCSUtils::SetInstallABConfVersion)
      .Static("ChangeDeviceABConfVersion", &OtterbyCSUtils::ChangeDeviceABConfVersion)
      .Names({"type"})
      .Static("SetIsTestOldUser", &OtterbyCSUtils::SetIsTestOldUser)
      .Names({"value"})
      .Static("GetPositionListByPath", &OtterbyCSUtils::GetPositionListByPath)
      .Names({"path"})
      .Static("GetPositionWithTextFile", &OtterbyCSUtils::GetPositionWithTextFile)
      .Names({"path", "posNum"});
}

KILN_NAMESPACE(OtterbyCSUtils, Describe);
KILN_ENUM(ABConfVersionType, AType, BType, OldUserType, NoneType);

}  // namespace
}  // namespace plumwick
