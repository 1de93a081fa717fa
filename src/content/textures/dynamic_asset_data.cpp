/*
 * Finds sprite records by name in a sheet's list and turns them into sprites. Searches walk the
 * list in order and pass over empty slots, so the first of several records with one name wins.
 * Sprites made here are kept by name in mSpriteDict, and both GetSprite overloads consult it
 * before they make anything.
 */
#include "content/textures/dynamic_asset_data.h"

#include <sstream>

#include "kiln/system/text.h"

namespace plumwick {

using namespace kiln;

// The search cannot stop at a match, because a nameless record further on takes precedence. With
// "a", "b" and a nameless record, asking for "a" gives the nameless one.
DynamicAssetData::Record DynamicAssetData::GetSpriteInfo(const std::string& spriteName) {
  Record found;
  for (const Record& record : sprites) {
    if (!record) continue;
    if (record->name.empty()) return record;
    if (!found && record->name == spriteName) found = record;
  }
  return found;
}

// Compares exactly, without the nameless fallback, so it can deny a name for which GetSpriteInfo
// still returns a record.
bool DynamicAssetData::Contains(const std::string& spriteName) const {
  return std::any_of(sprites.begin(), sprites.end(), [&](const Record& r) { return r && r->name == spriteName; });
}

std::vector<DynamicAssetData::Record> DynamicAssetData::GetListOfSprites(const std::string& match) {
  // Here the list comes back as it is, with its empty slots and nameless records, which the filter
  // below leaves out.
  if (match.empty()) return sprites;
  // Words are parted at spaces only: a tab or a line break is part of the word it sits in.
  std::vector<std::string> words;
  std::istringstream parts(match);
  for (std::string word; std::getline(parts, word, ' ');) {
    // Doubled spaces give empty words, which are dropped.
    if (!word.empty()) words.push_back(ToLower(word));
  }
  std::vector<Record> found;
  for (const Record& record : sprites) {
    if (!record || record->name.empty()) continue;
    const std::string lowerName = ToLower(record->name);
    // The words may occur in any order and inside longer words: "red btn" finds "Btn_Red_01". A
    // match made of spaces alone has no words, so every named record passes.
    if (std::all_of(words.begin(), words.end(),
                    [&](const std::string& w) { return lowerName.find(w) != lowerName.npos; })) {
      found.push_back(record);
    }
  }
  return found;
}

std::shared_ptr<Sprite> DynamicAssetData::GetSprite(const std::string& spriteName,
                                                    const std::shared_ptr<Texture>& texture) {
  // A sprite made earlier is returned whatever texture is passed now.
  if (const auto made = mSpriteDict.find(spriteName); made != mSpriteDict.end()) return made->second;
  for (const Record& record : sprites) {
    if (record && record->name == spriteName) return GetSprite(record, texture);
  }
  return nullptr;
}

// Records that share a name also share the sprite, since the name alone is the key.
std::shared_ptr<Sprite> DynamicAssetData::GetSprite(const Record& record, const std::shared_ptr<Texture>& texture) {
  if (!record) return nullptr;
  if (const auto made = mSpriteDict.find(record->name); made != mSpriteDict.end()) return made->second;
  auto sprite = record->CreateSprite(texture, false);
  // A failed attempt is not kept, so the next call tries again.
  if (sprite) mSpriteDict[record->name] = sprite;
  return sprite;
}

DynamicAssetData::Record DynamicAssetData::RectAt(int index) const {
  return index >= 0 && index < Count() ? sprites[static_cast<size_t>(index)] : nullptr;
}

// Compares pointers, not names: another record of the same name stays.
void DynamicAssetData::Remove(const Record& record) { std::erase(sprites, record); }

void DynamicAssetData::Remove(const std::vector<Record>& records) {
  for (const Record& record : records) Remove(record);
}

// Changes an existing record in place, so everyone who holds it sees the new rectangle and GUID,
// and its other fields stay as they were. Only an unknown name makes the list longer.
void DynamicAssetData::Add(const std::string& spriteName, const Rect& rect, const std::string& guid) {
  for (const Record& record : sprites) {
    if (record && record->name == spriteName) {
      record->rect = rect;
      record->textureGUID = guid;
      return;
    }
  }
  auto record = std::make_shared<SpriteInfo>();
  record->name = spriteName;
  record->rect = rect;
  record->textureGUID = guid;
  sprites.push_back(record);
}

// GetSprite and Remove are overloaded, so a cast has to pick the member that each entry means.
void DynamicAssetData::Describe(Class<DynamicAssetData>& c) {
  using Self = DynamicAssetData;
  c.Constructor<>()
      .Field("path", &Self::path, kSaved | kScript)
      .Field("trimInfo", &Self::trimInfo, kSaved | kScript)
      .Field("sprites", &Self::sprites, kSaved | kScript)
      .Method("GetSpriteInfo", &Self::GetSpriteInfo)
      .Names({"name"})
      .Method("Contains", &Self::Contains)
      .Names({"name"})
      .Method("GetListOfSprites", &Self::GetListOfSprites)
      .Names({"match"})
      .Method("GetSprite",
              static_cast<std::shared_ptr<Sprite> (Self::*)(const std::string&, const std::shared_ptr<Texture>&)>(
                  &Self::GetSprite))
      .Names({"name", "texture"})
      .Method("GetSprite",
              static_cast<std::shared_ptr<Sprite> (Self::*)(const Record&, const std::shared_ptr<Texture>&)>(
                  &Self::GetSprite))
      .Names({"record", "texture"})
      .Method("RectAt", &Self::RectAt)
      .Names({"index"})
      .Method("Remove", static_cast<void (Self::*)(const Record&)>(&Self::Remove))
      .Names({"record"})
      .Method("Remove", static_cast<void (Self::*)(const std::vector<Record>&)>(&Self::Remove))
      .Names({"records"})
      .Method("Add", &Self::Add)
      .Names({"name", "rect", "guid"})
      .Property("Count", &Self::Count)
      .Property("IsTrimValid", &Self::IsTrimValid);
}

KILN_CLASS(DynamicAssetData);

}  // namespace plumwick
