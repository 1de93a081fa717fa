#pragma once

#include <map>

#include "content/textures/sprite_info.h"
#include "content/textures/trim_info.h"

namespace plumwick {

/// A sprite sheet that packs deliver: the text asset that holds its picture's bytes, how the picture was trimmed, and
/// its named sprites.
class DynamicAssetData : public kiln::Asset {
 public:
  using Record = std::shared_ptr<SpriteInfo>;

  /// Whether `path` names a picture: an empty path, or exactly ".bytes", does not.
  bool HasPath() const { return !path.empty() && path != ".bytes"; }

  /// The first record of that name; but a record without a name, where there is one, answers every name.
  Record GetSpriteInfo(const std::string& spriteName);
  bool Contains(const std::string& spriteName) const;

  /// The records whose lower-case names hold every word of `match`; all of them (the list itself) for an empty one.
  std::vector<Record> GetListOfSprites(const std::string& match);

  /// The sprite of the first record of that name, made over `texture` once.
  std::shared_ptr<kiln::Sprite> GetSprite(const std::string& spriteName, const std::shared_ptr<kiln::Texture>& texture);
  std::shared_ptr<kiln::Sprite> GetSprite(const Record& record, const std::shared_ptr<kiln::Texture>& texture);

  /// None outside the list.
  Record RectAt(int index) const;
  void Remove(const Record& record);
  void Remove(const std::vector<Record>& records);

  /// A new record, or new rectangle and GUID for the record of that name.
  void Add(const std::string& spriteName, const kiln::Rect& rect, const std::string& guid);

  int Count() const { return static_cast<int>(sprites.size()); }
  bool IsTrimValid() const { return trimInfo && trimInfo->originWidth != 0 && trimInfo->originHeight != 0; }

  static void Describe(kiln::Class<DynamicAssetData>& c);

  std::string path;
  std::shared_ptr<TrimInfo> trimInfo;
  std::vector<Record> sprites;

 private:
  std::map<std::string, std::shared_ptr<kiln::Sprite>, std::less<>> mSpriteDict;
};

}  // namespace plumwick
