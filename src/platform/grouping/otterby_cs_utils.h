#pragma once

#include <string>
#include <vector>

#include "kiln/math/math.h"

namespace plumwick {

enum class ABConfVersionType { AType = 0, BType = 1, OldUserType = 2, NoneType = 3 };

/// The device's A/B group, chosen once from its id and kept in the preferences. Users who did not install this version
/// fresh are old users: always in group A, reported as 2. Group B is reported as group A. Also reads position lists
/// from text files for scripts.
namespace OtterbyCSUtils {

inline constexpr char SAVE_ABCONFVERSION_KEY[] = "OtterbyParty_ABConfVersion";

/// The group of this process; scripts may set it.
ABConfVersionType& sABType();

ABConfVersionType GetCurrentABType();
/// The digit that ends the tracker's conf version: "0" in groups A and B, "2" for an old user, else the forced group.
std::string GetABConfVersionEndNumString();
int GetInstallABConfVersion();
/// Marks this version as installed fresh. The tracker calls it at the first run.
void SetInstallABConfVersion();
/// Development builds only: forces the group from the next start on.
void ChangeDeviceABConfVersion(int type);
void SetIsTestOldUser(bool value);

/// The points of a text asset of the current game, "x,y,z!x,y,z!...". Throws for a piece that is no point.
std::vector<kiln::Vector3> GetPositionListByPath(const std::string& path);
/// Throws for an index outside the list.
kiln::Vector3 GetPositionWithTextFile(const std::string& path, int posNum);

void InitABConfVersion();
void InitABConfVersionByDeviceUID();
bool IsOldUser();

/// The number that the device id's last six characters spell in hexadecimal. An id that spells none is hashed, so
/// that it still falls into the same group every time.
uint32_t DeviceNumber(const std::string& deviceId);

}  // namespace OtterbyCSUtils

/// A second, three-way grouping, off unless something sets IsOpenABTest.
namespace AbTest {

inline constexpr char ABTESTSIGN[] = "A_BTEST1.4.4";

struct State {
  bool IsOpenABTest = false;
  std::string ABTYPE;
  std::string confVersion;
};

State& Get();
void InstallInit();
void LoginInit();

}  // namespace AbTest

}  // namespace plumwick
