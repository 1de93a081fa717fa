/*
 * Builds atlases out of JSON or single pictures, and maps points of a picture to texture
 * coordinates on its page. ImportAtlas walks the pages of a file, follows each one's texture and
 * optional material, adds the page, and lets ReadRegion check and fill its regions before it ties
 * them to that page. The regions of one page share one AtlasPage, and so one material. KeptPart
 * and UvAt later undo the trimming and turning that ReadRegion stored. Any fault found in the file
 * throws, so a half-read atlas is not returned.
 */
#include "kiln/skeleton/skeleton_atlas.h"

#include "kiln/assets/asset_source.h"
#include "kiln/skeleton/skeleton_json.h"

namespace kiln {

using namespace skeleton_json;

void SetStencilComparison(Material& material, int code) {
  using enum Comparison;
  // The code is the index, so the order of this table is its meaning: 4 picks kLessEqual and 5
  // picks kGreater. Both ends, 0 and 8, are kAlways.
  static constexpr Comparison kByCode[] = {kAlways,  kNever,    kLess,         kEqual, kLessEqual,
                                           kGreater, kNotEqual, kGreaterEqual, kAlways};
  const Comparison test = code >= 0 && code < static_cast<int>(std::size(kByCode)) ? kByCode[code] : kAlways;
  material.SetFloat(kStencilComparison, static_cast<float>(test));
}

std::shared_ptr<AtlasRegion> AtlasRegion::Covering(std::shared_ptr<Material> material) {
  auto region = std::make_shared<AtlasRegion>();
  const std::shared_ptr<Texture> texture = material ? material->MainTexture() : nullptr;
  // A null material or one without a main texture still gives a region, with no name and no size
  // taken. The texture has to be read before the material is moved into the page below.
  if (texture) {
    region->name = texture->name;
    region->size = texture->Size();
  }
  region->untrimmedSize = region->size;
  region->page = std::make_shared<AtlasPage>(AtlasPage{std::move(material)});
  return region;
}

Rect AtlasRegion::KeptPart() const {
  // The untrimmed size counts when both its sides are positive; otherwise the picture is taken as
  // not trimmed.
  const Vector2 whole = untrimmedSize.x > 0 && untrimmedSize.y > 0 ? untrimmedSize : size;
  // Without any usable size the whole picture counts as kept, which also keeps the divisions below
  // from dividing by zero.
  if (whole.x <= 0 || whole.y <= 0) return {0, 0, 1, 1};
  // An 80x40 picture kept from 100x50 at offset (10, 5) gives x 0.1, y 0.1, width 0.8 and height
  // 0.8.
  return {offset.x / whole.x, offset.y / whole.y, size.x / whole.x, size.y / whole.y};
}

Vector2 AtlasRegion::UvAt(const Vector2& point) const {
  const Rect kept = KeptPart();
  // Goes from fractions of the untrimmed picture to fractions of the kept part. With x 0.1 and
  // width 0.8, a point at 0.5 stays 0.5, but one at 0 becomes -0.125. Nothing is clamped, so a
  // point in the trimmed margin lands outside the region's rectangle on the page.
  const Vector2 inKept{kept.width > 0 ? (point.x - kept.x) / kept.width : 0,
                       kept.height > 0 ? (point.y - kept.y) / kept.height : 0};
  const float left = topLeft.x, top = topLeft.y, right = bottomRight.x, bottom = bottomRight.y;
  // A rotated picture's right runs up the page, and its top to the left.
  if (isRotated) return {glm::mix(right, left, inKept.y), glm::mix(bottom, top, inKept.x)};
  return {glm::mix(left, right, inKept.x), glm::mix(bottom, top, inKept.y)};
}

void AtlasRegion::Describe(Class<AtlasRegion>& c) {
  c.Constructor<>()
      .Field("name", &AtlasRegion::name)
      .Field("size", &AtlasRegion::size)
      .Field("untrimmedSize", &AtlasRegion::untrimmedSize)
      .Field("offset", &AtlasRegion::offset)
      .Field("isRotated", &AtlasRegion::isRotated)
      .Field("topLeft", &AtlasRegion::topLeft)
      .Field("bottomRight", &AtlasRegion::bottomRight)
      .Property(
          "material", [](AtlasRegion& self) { return self.page ? self.page->material : nullptr; },
          [](AtlasRegion& self, std::shared_ptr<Material> material) {
            // A new page rather than a change to the old one, since other regions may share that
            // one and would change with it.
            self.page = std::make_shared<AtlasPage>(AtlasPage{std::move(material)});
          })
      .Static("Covering", &AtlasRegion::Covering)
      .Names({"material"})
      .Method("UvAt", &AtlasRegion::UvAt)
      .Names({"point"});
}

std::shared_ptr<AtlasPage> SkeletonAtlas::AddPage(const std::shared_ptr<Texture>& texture, const Material* look) {
  // The copy lets each page have its own main texture, even when several are given the same look,
  // and leaves the caller's material as it was.
  std::shared_ptr<Material> material = look ? std::make_shared<Material>(*look) : Material::Create(kSkeletonShader);
  material->SetMainTexture(texture);
  if (texture) material->name = texture->name;
  return pages.emplace_back(std::make_shared<AtlasPage>(AtlasPage{std::move(material)}));
}

void SkeletonAtlas::AddPicture(const std::shared_ptr<Texture>& texture) {
  if (!texture) throw Error("a picture of an atlas must be given");
  auto region = std::make_shared<AtlasRegion>();
  region->name = texture->name;
  region->page = AddPage(texture);
  // The corners keep their defaults, (0, 1) and (1, 0), which span the whole page.
  region->size = region->untrimmedSize = texture->Size();
  regions.push_back(std::move(region));
}

std::vector<std::shared_ptr<Material>> SkeletonAtlas::Materials() const {
  std::vector<std::shared_ptr<Material>> materials;
  // These are the pages' own materials, not copies, so a change to one shows wherever its page is
  // used.
  for (const auto& page : pages) materials.push_back(page->material);
  return materials;
}

std::shared_ptr<AtlasRegion> SkeletonAtlas::FindRegion(std::string_view regionName) const {
  // The first match wins. ImportAtlas refuses a second region of the same name, but AddPicture
  // does not check for one.
  for (const auto& region : regions) {
    if (region->name == regionName) return region;
  }
  return nullptr;
}

void SkeletonAtlas::Describe(Class<SkeletonAtlas>& c) {
  c.Field("regions", &SkeletonAtlas::regions)
      .Method("Materials", &SkeletonAtlas::Materials)
      .Method("FindRegion", &SkeletonAtlas::FindRegion)
      .Names({"regionName"})
      .Method("AddPicture", &SkeletonAtlas::AddPicture)
      .Names({"texture"});
}

namespace {

void ReadRegion(const Json& json, const std::string& name, const Texture& texture, AtlasRegion& region) {
  const std::string where = fmt::format("region \"{}\"", name);
  CheckKeys(json, {"rect", "rotated", "untrimmedSize", "offset"}, where);
  const Json& rect = Require(json, "rect", where);
  if (!rect.is_array() || rect.size() != 4) throw Error("{}: expected \"rect\": [x, y, width, height]", where);
  const Vector2 corner{ReadNumber(rect[0], where), ReadNumber(rect[1], where)};
  const Vector2 extent{ReadNumber(rect[2], where), ReadNumber(rect[3], where)};
  const Vector2 page = texture.Size();
  // Touching the edge is allowed: on a page 256 wide, x 200 with width 56 fits and width 57
  // throws.
  if (corner.x < 0 || corner.y < 0 || extent.x <= 0 || extent.y <= 0 || corner.x + extent.x > page.x ||
      corner.y + extent.y > page.y) {
    throw Error("{}: its rect does not lie on its {}x{} page", where, texture.Width(), texture.Height());
  }
  region.name = name;
  // The key is looked for first because indexing a const JSON object needs the key to be there.
  // The optional keys below follow the same rule.
  region.isRotated = json.contains("rotated") && ReadFlag(json["rotated"], where);
  // The rect is measured as it lies on the page, while sizes are kept upright. A rotated rect of
  // 30x80 is therefore a picture of 80x30.
  region.size = region.isRotated ? Vector2(extent.y, extent.x) : extent;
  region.untrimmedSize = json.contains("untrimmedSize") ? ReadVector2(json["untrimmedSize"], where) : region.size;
  region.offset = json.contains("offset") ? ReadVector2(json["offset"], where) : Vector2(0);
  // Half a pixel of slack lets fractional untrimmed sizes through: 64 kept of 63.6 passes, 64 of
  // 63.4 throws.
  if (region.offset.x < 0 || region.offset.y < 0 || region.offset.x + region.size.x > region.untrimmedSize.x + 0.5f ||
      region.offset.y + region.size.y > region.untrimmedSize.y + 0.5f) {
    throw Error("{}: what is kept does not lie inside its untrimmed size", where);
  }
  // The rect's y counts up from the bottom of the page, so the top edge is y plus height. On a
  // 200x100 page, [50, 20, 100, 40] gives a top left of (0.25, 0.6) and a bottom right of (0.75,
  // 0.2).
  region.topLeft = Vector2(corner.x, corner.y + extent.y) / page;
  region.bottomRight = Vector2(corner.x + extent.x, corner.y) / page;
}

std::shared_ptr<Asset> ImportAtlas(AssetFile& file) {
  const Json json = ParseJson(file.bytes);
  CheckKeys(json, {"pages"}, "the atlas");
  auto atlas = std::make_shared<SkeletonAtlas>();
  for (const Json& pageJson : ReadArray(Require(json, "pages", "the atlas"), "pages")) {
    // Counted from 1, for the messages.
    const std::string where = fmt::format("page {}", atlas->pages.size() + 1);
    CheckKeys(pageJson, {"texture", "material", "regions"}, where);
    const auto texture = file.source.Follow(Require(pageJson, "texture", where), TypeOf<std::shared_ptr<Texture>>())
                             .As<std::shared_ptr<Texture>>();
    std::shared_ptr<Material> look;
    if (pageJson.contains("material")) {
      look =
          file.source.Follow(pageJson["material"], TypeOf<std::shared_ptr<Material>>()).As<std::shared_ptr<Material>>();
    }
    // Must come before the regions are read, as they measure themselves against the texture.
    if (!texture) throw Error("{}: its texture is no picture", where);
    const std::shared_ptr<AtlasPage> page = atlas->AddPage(texture, look.get());
    const Json& regions = Require(pageJson, "regions", where);
    CheckObject(regions, where);
    for (const auto& [name, regionJson] : regions.items()) {
      // Searches the pages read so far as well as this one, so names must be unique in the whole
      // atlas.
      if (atlas->FindRegion(name)) throw Error("there are two regions named \"{}\"", name);
      auto region = std::make_shared<AtlasRegion>();
      ReadRegion(regionJson, name, *texture, *region);
      region->page = page;
      atlas->regions.push_back(std::move(region));
    }
  }
  return atlas;
}

}  // namespace

KILN_CLASS(AtlasRegion);
KILN_CLASS(SkeletonAtlas);
KILN_IMPORTER(".atlas", ImportAtlas);

}  // namespace kiln
