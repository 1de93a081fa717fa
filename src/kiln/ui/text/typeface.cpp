#include "kiln/ui/text/typeface.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "kiln/assets/checksum.h"
#include "kiln/graphics/textures/texture.h"
#include "kiln/system/error.h"
#include "kiln/system/service.h"

namespace kiln {
namespace {

constexpr size_t kLargestFontFile = 64 << 20;
constexpr int kSmallestPixelSize = 1;
constexpr int kLargestPixelSize = 256;
/// A typeface's first page is small, since most draw few glyphs: a screen's words in a size or two. Later pages are
/// larger.
constexpr int kFirstPageSide = 512;
constexpr int kPageSide = 1024;
constexpr int kGlyphPadding = 1;

/// Glyphs at every size that an animation passes through would otherwise pile up without end.
constexpr size_t kMostPages = 4;

/// How much thickening adds, as a share of the size.
constexpr float kThickening = 1.0f / 24;

/// FreeType works in 64ths of a pixel.
constexpr float kFixed = 64;

using Library = std::shared_ptr<FT_LibraryRec_>;

/// Each face holds the library, which so outlives every face whatever order things end in.
struct FreeType {
  Library library;
  uint64_t atlasGeneration = 0;
};

/// The typefaces that live, by the hash of their file's bytes.
struct LoadedTypefaces {
  std::map<std::string, std::weak_ptr<Typeface>, std::less<>> byHash;
};

Library TheLibrary() {
  FreeType& freeType = Service<FreeType>();
  if (!freeType.library) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) throw Error("the text renderer could not start");
    freeType.library = Library(library, FT_Done_FreeType);
  }
  return freeType.library;
}

}  // namespace

struct Typeface::Face {
  Library library;
  FT_Face face = nullptr;
  int pixelSize = 0;

  ~Face() {
    if (face) FT_Done_Face(face);
  }

  void SetSize(int size) {
    if (size == pixelSize) return;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) throw Error("a font cannot be {} pixels", size);
    pixelSize = size;
  }
};

std::shared_ptr<Typeface> Typeface::Load(std::string bytes, std::string name) {
  if (bytes.size() > kLargestFontFile) throw Error("a font file of {} bytes is too large", bytes.size());
  // One file kept under several names, as old scenes ask for it, gives one typeface, which draws each glyph once.
  auto& loaded = Service<LoadedTypefaces>().byHash;
  std::string hash = Hash128(bytes);
  if (const auto found = loaded.find(hash); found != loaded.end()) {
    if (auto typeface = found->second.lock(); typeface && typeface->bytes_ == bytes) return typeface;
  }
  std::erase_if(loaded, [](const auto& entry) { return entry.second.expired(); });
  std::shared_ptr<Typeface> typeface(new Typeface());
  typeface->bytes_ = std::move(bytes);
  typeface->name_ = std::move(name);
  typeface->face_ = std::make_unique<Face>();
  Face& face = *typeface->face_;
  face.library = TheLibrary();
  const auto* data = reinterpret_cast<const FT_Byte*>(typeface->bytes_.data());
  if (FT_New_Memory_Face(face.library.get(), data, static_cast<FT_Long>(typeface->bytes_.size()), 0, &face.face) != 0) {
    throw Error("it is not a font that can be read");
  }
  if (FT_Select_Charmap(face.face, FT_ENCODING_UNICODE) != 0 || !FT_IS_SCALABLE(face.face)) {
    throw Error("the font has no scalable letters for Unicode");
  }
  typeface->isBold_ = (face.face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  loaded[std::move(hash)] = typeface;
  return typeface;
}

Typeface::~Typeface() = default;

uint64_t Typeface::AtlasGeneration() { return Service<FreeType>().atlasGeneration; }

bool Typeface::Has(char32_t character) const { return FT_Get_Char_Index(face_->face, character) != 0; }

int Typeface::PixelSize(float size) {
  if (!std::isfinite(size)) return kSmallestPixelSize;
  return std::clamp(static_cast<int>(std::lround(size)), kSmallestPixelSize, kLargestPixelSize);
}

Typeface::Metrics Typeface::MetricsAt(int pixelSize) const {
  face_->SetSize(pixelSize);
  const FT_Size_Metrics& metrics = face_->face->size->metrics;
  return {static_cast<float>(metrics.ascender) / kFixed, static_cast<float>(metrics.descender) / kFixed,
          static_cast<float>(metrics.height) / kFixed};
}

const Typeface::Glyph& Typeface::Find(char32_t character, int pixelSize, bool thickened) {
  const auto key = std::tuple(character, pixelSize, thickened && !isBold_);
  const auto found = glyphs_.find(key);
  if (found != glyphs_.end()) return found->second;
  return glyphs_.emplace(key, Draw(character, pixelSize, std::get<2>(key))).first->second;
}

float Typeface::Advance(char32_t character, int pixelSize, bool thickened) {
  thickened = thickened && !isBold_;
  const auto key = std::tuple(character, pixelSize, thickened);
  if (const auto drawn = glyphs_.find(key); drawn != glyphs_.end()) return drawn->second.advance;
  if (const auto found = advances_.find(key); found != advances_.end()) return found->second;
  face_->SetSize(pixelSize);
  float advance = 0;
  if (FT_Load_Char(face_->face, character, FT_LOAD_NO_BITMAP) == 0) {
    advance = static_cast<float>(face_->face->glyph->advance.x) / kFixed;
    if (thickened) advance += std::max(1.0f, pixelSize * kThickening);
  }
  return advances_.emplace(key, advance).first->second;
}

Typeface::Glyph Typeface::Draw(char32_t character, int pixelSize, bool thickened) {
  face_->SetSize(pixelSize);
  FT_Face face = face_->face;
  Glyph glyph;
  if (FT_Load_Char(face, character, FT_LOAD_NO_BITMAP) != 0) return glyph;
  const float extra = thickened ? std::max(1.0f, pixelSize * kThickening) : 0;
  if (thickened && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_Outline_Embolden(&face->glyph->outline, static_cast<FT_Pos>(extra * kFixed));
  }
  glyph.advance = static_cast<float>(face->glyph->advance.x) / kFixed + extra;
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return glyph;

  const FT_Bitmap& bitmap = face->glyph->bitmap;
  const int width = static_cast<int>(bitmap.width), height = static_cast<int>(bitmap.rows);
  if (width <= 0 || height <= 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return glyph;

  Pixels ink(width, height, {255, 255, 255, 0});
  for (int row = 0; row < height; ++row) {
    const unsigned char* from = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
    for (int x = 0; x < width; ++x) ink.At(x, height - 1 - row).a = from[x];
  }
  const auto [page, corner] = Place(width, height);
  page->texture->Paste(ink, static_cast<int>(corner.x), static_cast<int>(corner.y));
  glyph.atlas = page->texture;
  const auto side = static_cast<float>(page->side);
  glyph.uv = {corner.x / side, corner.y / side, static_cast<float>(width) / side, static_cast<float>(height) / side};
  glyph.ink = {static_cast<float>(face->glyph->bitmap_left), static_cast<float>(face->glyph->bitmap_top - height),
               static_cast<float>(width), static_cast<float>(height)};
  return glyph;
}

// Shelves: a glyph goes on the first row that is tall enough and has room, else on a new row, else on a new page.
std::pair<Typeface::Page*, Vector2> Typeface::Place(int width, int height) {
  const int w = width + kGlyphPadding, h = height + kGlyphPadding;
  for (Page& page : pages_) {
    for (Shelf& shelf : page.shelves) {
      if (shelf.height >= h && shelf.height <= h * 2 && shelf.x + w <= page.side) {
        const Vector2 corner(shelf.x, shelf.y);
        shelf.x += w;
        return {&page, corner};
      }
    }
    // A block wider than any page goes on a large one, cut off, as it would on any other.
    if (page.top + h <= page.side && (w <= page.side || page.side == kPageSide)) {
      page.shelves.push_back({page.top, h, w});
      const Vector2 corner(0, page.top);
      page.top += h;
      return {&page, corner};
    }
  }
  if (pages_.size() >= kMostPages) {
    // What is drawn already keeps the pages it uses until it is laid out again.
    pages_.clear();
    glyphs_.clear();
    ++Service<FreeType>().atlasGeneration;
  }
  Page& page = pages_.emplace_back();
  page.side = pages_.size() == 1 && w <= kFirstPageSide && h <= kFirstPageSide ? kFirstPageSide : kPageSide;
  page.texture = std::make_shared<Texture>(Pixels(page.side, page.side, {255, 255, 255, 0}));
  page.texture->name = name_ + " letters";
  page.shelves.push_back({0, h, w});
  page.top = h;
  return {&page, Vector2(0)};
}

}  // namespace kiln
