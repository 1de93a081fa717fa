/*
 * Finds a typeface for a character: the font's own if it has it, else one of the built-in ones,
 * which are shared through a service. BuiltInTypeface loads its resource as an ordinary Font and
 * asks that for its typeface, so the two types can call each other.
 */
#include "kiln/ui/text/font.h"

#include "kiln/assets/resources.h"
#include "kiln/system/log.h"
#include "kiln/system/service.h"
#include "kiln/ui/text/typeface.h"

namespace kiln {
namespace {

/// Each is read on first need, and once only, whether or not it could be.
struct BuiltInTypeface {
  std::string_view resource;
  std::shared_ptr<Typeface> typeface;
  bool wasTried = false;

  const std::shared_ptr<Typeface>& Get() {
    // The flag is set before loading because TypefaceFor may come back here when the loaded font
    // lacks the character. It then gets the null typeface instead of loading again without end,
    // and a failure is logged once.
    if (!std::exchange(wasTried, true)) {
      if (const auto font = Resources::Load<Font>(resource)) {
        typeface = font->TypefaceFor(U'a');
        if (!typeface) typeface = font->TypefaceFor(U'中');
      }
      if (!typeface) LogError("the built-in font \"{}\" is missing", resource);
    }
    return typeface;
  }
};

struct BuiltInFonts {
  BuiltInTypeface latin{"Fonts/Quicksand-Regular"};
  BuiltInTypeface latinBold{"Fonts/Quicksand-Bold"};
  BuiltInTypeface chinese{"Fonts/wqy-microhei"};
  // Has no typeface of its own, so its characters all come from the built-in ones.
  std::shared_ptr<Font> font = std::make_shared<Font>();
};

}  // namespace

std::shared_ptr<Typeface> Font::TypefaceFor(char32_t character, bool wantsBold) const {
  if (typeface_ && typeface_->Has(character)) return typeface_;
  BuiltInFonts& builtIn = Service<BuiltInFonts>();
  // Only the built-in ones are asked, so that they never ask themselves.
  if (wantsBold) {
    if (const auto& boldFace = builtIn.latinBold.Get(); boldFace && boldFace->Has(character)) return boldFace;
  }
  for (BuiltInTypeface* fallback : {&builtIn.latin, &builtIn.chinese}) {
    const auto& typeface = fallback->Get();
    // The font's own typeface was asked first, so it is not asked again.
    if (typeface && typeface.get() != typeface_.get() && typeface->Has(character)) return typeface;
  }
  return nullptr;
}

const std::shared_ptr<Font>& Font::Default() { return Service<BuiltInFonts>().font; }

std::shared_ptr<Asset> Font::Import(AssetFile& file) {
  auto font = std::make_shared<Font>();
  font->typeface_ = Typeface::Load(std::move(file.bytes), file.path);
  return font;
}

void Font::Describe(Class<Font>& c) { c.Field("bold", &Font::bold, kSaved | kScript); }

KILN_CLASS(Font);
KILN_IMPORTER(".ttf", &Font::Import);
KILN_IMPORTER(".otf", &Font::Import);
KILN_IMPORTER(".ttc", &Font::Import);

}  // namespace kiln
