/*
 * Keeps a picture as pixels in memory, as a texture on the graphics side, or as both, and brings
 * the second up to date when it is bound. Edits only mark a range of rows as stale; Bind collects
 * a pending background decode, creates the texture if need be, has Upload send what is stale, and
 * applies wrapping and filtering. Pixels that nobody may read are dropped once sent. Methods that
 * need pixels go through Settle first, so a picture still being decoded makes them wait.
 */
#include "kiln/graphics/textures/texture.h"

#include "kiln/graphics/gl/context.h"
#include "kiln/graphics/gl/device.h"
#include "kiln/graphics/screen.h"
#include "kiln/graphics/textures/picture_decoder.h"
#include "kiln/graphics/textures/render_texture.h"
#include "kiln/graphics/textures/sprite.h"
#include "kiln/system/log.h"
#include "kiln/system/main_thread.h"

namespace kiln {
namespace {

GLint WrapOf(TextureWrap wrap) {
  // Indexed by the enum's value, so the order must follow that of TextureWrap.
  static constexpr GLint kModes[] = {GL_CLAMP_TO_EDGE, GL_REPEAT, GL_MIRRORED_REPEAT};
  return kModes[static_cast<int>(wrap)];
}

int Wrapped(int place, int size, TextureWrap wrap) {
  switch (wrap) {
    case TextureWrap::kClamp:
      return std::clamp(place, 0, size - 1);
    case TextureWrap::kRepeat:
      // The remainder of a negative number is negative in C++, so the size is added and the
      // remainder taken again: for place -1 and size 4 that is -1, then 3, then 3.
      return ((place % size) + size) % size;
    case TextureWrap::kMirror: {
      // One period is the row followed by its mirror image, with the edge pixel doubled. With size
      // 4 the period is 8: place 4 gives 7 - 4 = 3, and place -1 becomes 7 and gives 0.
      const int period = ((place % (2 * size)) + 2 * size) % (2 * size);
      return period < size ? period : 2 * size - 1 - period;
    }
  }
  return 0;
}

/// Gives each invisible pixel the colour of a visible neighbour, so that smooth sampling shows no dark fringe.
/// Gives each invisible pixel next to a visible one that pixel's colour. It changes no alpha, and takes colours only
/// from visible pixels, which it leaves alone, so it works in place.
void BleedEdges(Pixels& pixels) {
  // Tried in this order, left, right, below, above, and the first visible neighbour wins.
  static constexpr int kSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      if (pixels.At(x, y).a != 0) continue;
      for (const auto& step : kSteps) {
        const int nx = x + step[0], ny = y + step[1];
        if (nx < 0 || ny < 0 || nx >= pixels.width || ny >= pixels.height || pixels.At(nx, ny).a == 0) continue;
        const Color32 near = pixels.At(nx, ny);
        // The alpha stays 0, so this pixel does not count as visible for the next one and the
        // colour spreads by one pixel only. In a row of red, clear, clear, the second turns red
        // but invisible and the third stays as it was.
        pixels.At(x, y) = {near.r, near.g, near.b, 0};
        break;
      }
    }
  }
}

/// How many levels a full chain of mipmaps has, down to one pixel.
int MipmapLevels(int width, int height) {
  // Must agree with the chain that UploadMipmaps sends, as storage is reserved by this count. A 5
  // x 3 picture has 3 levels: 5 x 3, 2 x 1 and 1 x 1.
  int levels = 1;
  for (int side = std::max(width, height); side > 1; side /= 2) ++levels;
  return levels;
}

/// The next level of a chain of mipmaps: each pixel is the mean of the two by two block that it stands for, where an
/// odd side's last row or column counts twice.
Pixels HalfSize(const Pixels& pixels) {
  // Sides are halved rounding down but never below 1, so a width of 5 gives 2, made from columns 0
  // to 3. The clamps below take effect where a side is 1, and both samples then fall on the same
  // pixel.
  Pixels half(std::max(1, pixels.width / 2), std::max(1, pixels.height / 2));
  for (int y = 0; y < half.height; ++y) {
    const int low = std::min(2 * y, pixels.height - 1), high = std::min(2 * y + 1, pixels.height - 1);
    for (int x = 0; x < half.width; ++x) {
      const int left = std::min(2 * x, pixels.width - 1), right = std::min(2 * x + 1, pixels.width - 1);
      const Color32 a = pixels.At(left, low), b = pixels.At(right, low), c = pixels.At(left, high),
                    d = pixels.At(right, high);
      // Adding 2 rounds to the nearest: 0, 0, 1, 1 gives 4 / 4 = 1. Four times 255 gives 1022 / 4
      // = 255, which still fits a byte.
      const auto mean = [](int p, int q, int r, int s) { return static_cast<uint8_t>((p + q + r + s + 2) / 4); };
      half.At(x, y) = {mean(a.r, b.r, c.r, d.r), mean(a.g, b.g, c.g, d.g), mean(a.b, b.b, c.b, d.b),
                       mean(a.a, b.a, c.a, d.a)};
    }
  }
  return half;
}

/// Sends every level below the first, made here: a software renderer would draw each of them, at many times the cost
/// of this box filter, which is what a driver's own generation amounts to.
void UploadMipmaps(const Pixels& first) {
  // Needs the first level sent and storage for the others reserved, since glTexSubImage2D only
  // fills what exists.
  const Pixels* above = &first;
  Pixels level;
  for (int index = 1; above->width > 1 || above->height > 1; ++index) {
    // `above` points at `level` from the second round on. That works because HalfSize finishes its
    // new picture before the old one is overwritten.
    level = HalfSize(*above);
    glTexSubImage2D(GL_TEXTURE_2D, index, 0, 0, level.width, level.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    level.data.data());
    above = &level;
  }
}

std::shared_ptr<Texture> Plain(Color32 color) {
  auto texture = std::make_shared<Texture>(Pixels(1, 1, color));
  texture->name = "Plain";
  return texture;
}

struct PlainTextures {
  std::shared_ptr<Texture> white = Plain({255, 255, 255, 255});
  std::shared_ptr<Texture> black = Plain({0, 0, 0, 255});
  std::shared_ptr<Texture> transparent = Plain({0, 0, 0, 0});
};

}  // namespace

// The pixels start transparent, which for kRgb becomes opaque black in the constructor below.
Texture::Texture(int width, int height, TextureFormat format, bool hasMipmaps)
    : Texture(Pixels(width, height), format, hasMipmaps) {}

Texture::Texture(Pixels pixels, TextureFormat format, bool hasMipmaps)
    : width_(pixels.width), height_(pixels.height), format_(format), hasMipmaps_(hasMipmaps) {
  // Also refuses a default-made Pixels, whose sides are 0.
  Pixels::CheckSize(width_, height_);
  pixels_ = std::move(pixels);
  if (format_ == TextureFormat::kRgb) pixels_.MakeOpaque();
  // Marks every row as not yet sent.
  endOfStaleRows_ = height_;
}

// For textures whose content comes later or from elsewhere: one decoded in the background, or one
// that is drawn into. Nothing is marked stale, as there is nothing to send.
Texture::Texture(NoPixels, int width, int height) : width_(width), height_(height), isReadable_(false) {
  Pixels::CheckSize(width, height);
}

std::shared_ptr<Texture> Texture::Decode(std::string_view file, bool isReadable) {
  auto texture = std::make_shared<Texture>(Pixels::Decode(file), TextureFormat::kRgba, true);
  texture->bleedsEdges = true;
  texture->isReadable_ = isReadable;
  return texture;
}

std::shared_ptr<Texture> Texture::DecodeInBackground(std::string file, bool isReadable, bool hasMipmaps) {
  // Reads the header on the calling thread, so the size is known at once and a file with a bad
  // header throws here rather than later.
  const auto [width, height] = Pixels::ReadSize(file);
  std::shared_ptr<Texture> texture(new Texture(NoPixels{}, width, height));
  texture->hasMipmaps_ = hasMipmaps;
  texture->isReadable_ = isReadable;
  texture->bleedsEdges = true;
  // Pixels that nobody reads are bled where they lie, on the worker, as Upload would do on the main thread.
  texture->isBled_ = !isReadable;
  // A packaged_task can only be moved, so it sits behind a shared pointer to let the small lambda
  // given to the decoder be copied. The task knows the texture only weakly, and so does not keep
  // it alive.
  auto decode = std::make_shared<std::packaged_task<Pixels()>>(
      [file = std::move(file), isBled = texture->isBled_, weak = std::weak_ptr<Texture>(texture)]() mutable {
        // Takes the file out of the task, so its bytes are freed as soon as decoding ends instead
        // of staying as long as the task does.
        Pixels pixels = Pixels::Decode(std::exchange(file, {}));
        if (isBled) BleedEdges(pixels);
        // Posted before the result is returned, so Bind may run first and wait a moment for it in
        // Settle. If decoding throws, nothing is posted and the exception waits in the future.
        PostToMainThread([weak] {
          const std::shared_ptr<Texture> decoded = weak.lock();
          // The future is no longer valid once somebody has settled, replaced or destroyed the
          // texture, and then there is nothing left to do.
          if (decoded && decoded->decoding_.valid() && gl::Context::Find()) decoded->Bind();
        });
        return pixels;
      });
  texture->decoding_ = decode->get_future();
  PictureDecoder::Get().Add([decode] { (*decode)(); });
  return texture;
}

// Waits for the worker if it is not done. Taking the result empties the future, so later calls
// return at once.
void Texture::Settle() const {
  if (!decoding_.valid()) return;
  try {
    pixels_ = decoding_.get();
  } catch (const std::exception& fault) {
    decodingFault_ = fault.what();
    LogError("The picture \"{}\" cannot be decoded: {}", name, decodingFault_);
    // A failed picture becomes a transparent one of the size its header promised, so drawing goes
    // on. It has no visible pixels to bleed from, and counts as bled.
    pixels_ = Pixels(width_, height_);
    isBled_ = true;
  }
  endOfStaleRows_ = height_;
}

// Settle only logs a failed decode. This is for a caller that wants it thrown.
void Texture::Finish() {
  Settle();
  if (!decodingFault_.empty()) throw Error("{}", decodingFault_);
}

const std::shared_ptr<Texture>& Texture::White() { return Service<PlainTextures>().white; }
const std::shared_ptr<Texture>& Texture::Black() { return Service<PlainTextures>().black; }
const std::shared_ptr<Texture>& Texture::Transparent() { return Service<PlainTextures>().transparent; }

int64_t Texture::MemorySize() const {
  const int64_t side = int64_t{width_} * height_ * 4;
  // A decode still under way counts as though its pixels were already here.
  const int64_t here = pixels_.data.empty() && !decoding_.valid() ? 0 : side;
  // Each mipmap level has a quarter of the pixels of the one above, which adds up to about a third
  // more: 262144 bytes become 349525.
  const int64_t there = gpu_ ? (hasMipmaps_ ? side * 4 / 3 : side) : 0;
  return here + there;
}

bool Texture::Load(std::string_view file, bool keepReadable) {
  try {
    // Decoding comes before any change, so a bad file leaves the texture as it was.
    Pixels pixels = Pixels::Decode(file);
    Replace(std::move(pixels));
    // Has to follow Replace, which makes the texture readable.
    isReadable_ = keepReadable;
    bleedsEdges = true;
    return true;
  } catch (const Error& failure) {
    LogError("A texture cannot load a picture: {}", failure.what());
    return false;
  }
}

void Texture::Replace(Pixels pixels) {
  Pixels::CheckSize(pixels.width, pixels.height);
  // Gives up a decode still under way. Its result is never collected, so it cannot overwrite the
  // new pixels.
  decoding_ = {};
  isBled_ = false;
  const bool isResized = pixels.width != width_ || pixels.height != height_;
  width_ = pixels.width;
  height_ = pixels.height;
  pixels_ = std::move(pixels);
  if (format_ == TextureFormat::kRgb) pixels_.MakeOpaque();
  isReadable_ = true;
  // A destroyed texture comes back to life with its new pixels.
  isAlive_ = true;
  // Storage on the graphics side has a fixed size, so another size needs a new texture. With the
  // same size the old one is kept and its rows are sent again.
  if (isResized) gpu_ = {};
  MarkRows(0, height_);
}

const Pixels& Texture::GetPixels() const {
  CheckReadable();
  return pixels_;
}

// Places outside follow the wrap mode, whereas SetPixel ignores them.
Color Texture::GetPixel(int x, int y) const {
  CheckReadable();
  return pixels_.At(Wrapped(x, width_, wrap), Wrapped(y, height_, wrap)).ToColor();
}

std::vector<Color> Texture::GetColors(const PixelRect& block) const {
  CheckReadable();
  CheckBlock(block);
  std::vector<Color> colors;
  colors.reserve(static_cast<size_t>(block.width) * block.height);
  // Goes row by row from the bottom, each from left to right, which is the order SetColors
  // expects.
  for (int y = block.y; y < block.y + block.height; ++y) {
    for (int x = block.x; x < block.x + block.width; ++x) colors.push_back(pixels_.At(x, y).ToColor());
  }
  return colors;
}

void Texture::SetPixel(int x, int y, const Color& color) {
  CheckReadable();
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // A kRgb texture must stay opaque, whatever alpha the colour brings.
  pixels_.At(x, y) = Color32::From(format_ == TextureFormat::kRgb ? color.WithAlpha(1) : color);
  MarkRows(y, 1);
}

void Texture::SetColors(const PixelRect& block, const std::vector<Color>& colors) {
  CheckReadable();
  CheckBlock(block);
  // Checked before anything is written, so a wrong count changes nothing. CheckBlock has already
  // refused negative sides, which the cast would turn into huge numbers.
  if (colors.size() != static_cast<size_t>(block.width) * block.height) {
    throw Error("{} colours do not fill a block of {} x {}", colors.size(), block.width, block.height);
  }
  auto next = colors.begin();
  for (int y = block.y; y < block.y + block.height; ++y) {
    for (int x = block.x; x < block.x + block.width; ++x) pixels_.At(x, y) = Color32::From(*next++);
  }
  if (format_ == TextureFormat::kRgb) pixels_.MakeOpaque();
  MarkRows(block.y, block.height);
}

void Texture::Paste(const Pixels& pixels, int x, int y) {
  CheckReadable();
  pixels_.Paste(pixels, x, y);
  if (format_ == TextureFormat::kRgb) pixels_.MakeOpaque();
  // Clipped as Pixels::Paste clips it, so only rows inside the texture are marked. A picture
  // wholly above or below gives a height of 0, which MarkRows ignores.
  const PixelRect place = Area().Intersection({x, y, pixels.width, pixels.height});
  MarkRows(place.y, place.height);
}

void Texture::ReadPixels(const Rect& area, int x, int y) {
  CheckReadable();
  const std::shared_ptr<RenderTexture> target = RenderTexture::Active();
  const PixelRect surface = target ? target->Area() : PixelRect{0, 0, Screen::Width(), Screen::Height()};
  const PixelRect wanted = PixelRect::From(area);
  // This texture, placed where it lies among the source's pixels.
  const PixelRect landingArea{wanted.x - x, wanted.y - y, Width(), Height()};
  // Clips to the source and to this texture at once. With an area from x 10 to 60, x 4 and a
  // texture 32 wide, the landing area spans 6 to 38, so columns 10 to 37 are read and pasted at 10
  // - 6 = 4.
  const PixelRect block = wanted.Intersection(surface).Intersection(landingArea);
  if (block.IsEmpty()) return;
  Paste(gl::ReadTarget(target.get(), block), block.x - landingArea.x, block.y - landingArea.y);
}

// Works for a texture that is not readable too: if its pixels have gone from here, they are read
// back from the graphics side. A destroyed one gives a transparent picture of its size.
Pixels Texture::Snapshot() const {
  if (!isAlive_) return Pixels(width_, height_);
  Settle();
  if (!pixels_.data.empty()) return pixels_;
  return gl::ReadTexture(*this);
}

void Texture::Destroy() {
  isAlive_ = false;
  decoding_ = {};
  gpu_ = {};
  pixels_ = {};
}

void Texture::Bind() const {
  if (!isAlive_) return Transparent()->Bind();
  // Comes before the test for stale rows, since a decode that has just arrived marks all of them.
  Settle();
  const bool isNew = !gpu_;
  if (isNew) {
    GLuint gpuName = 0;
    glGenTextures(1, &gpuName);
    gpu_ = gl::GpuObject(gpuName, gl::GpuKind::kTexture);
    // A new texture starts with OpenGL's own settings, so the remembered ones must be forgotten or
    // they would not be applied below.
    sampling_.reset();
  }
  glBindTexture(GL_TEXTURE_2D, gpu_.Name());
  if (isNew || endOfStaleRows_ > firstStaleRow_) Upload(isNew);
  // Wrap and filter are plain fields that can change at any time, so each Bind compares them with
  // what was last applied.
  if (sampling_ != std::pair(wrap, filter)) {
    sampling_ = std::pair(wrap, filter);
    const bool isSmooth = filter == TextureFilter::kSmooth;
    // Only shrinking uses mipmaps. A texture without them must not get a mipmap filter, or OpenGL
    // treats it as incomplete.
    const GLint minify = hasMipmaps_ ? (isSmooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                                     : (isSmooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minify);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, isSmooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapOf(wrap));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapOf(wrap));
  }
}

// Works on whichever texture is bound, so Bind binds this one first.
void Texture::Upload(bool isNew) const {
  if (pixels_.data.empty()) {
    // Its copy here has gone, and so has the graphics side's: there is nothing to show.
    if (isNew) glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    firstStaleRow_ = endOfStaleRows_ = 0;
    return;
  }
  // The pixels of a texture that is not readable go once they are sent, so they may be bled where they lie.
  Pixels bled;
  Pixels* source = &pixels_;
  if (bleedsEdges && format_ == TextureFormat::kRgba && !isBled_) {
    // A readable texture is bled in a copy, so that reading it back still gives the colours that
    // were put in.
    if (isReadable_) {
      bled = pixels_;
      source = &bled;
    }
    BleedEdges(*source);
  }
  if (isNew && hasMipmaps_) {
    // Storage for every level at once, since the driver would otherwise make the whole chain anew beside the first.
    glTexStorage2D(GL_TEXTURE_2D, MipmapLevels(width_, height_), GL_RGBA8, width_, height_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, source->data.data());
  } else if (isNew) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, source->data.data());
  } else {
    // Whole rows lie one after another in memory, so one call sends them all. Changes in rows 10
    // and 14 send 5 rows starting at row 10.
    const int rows = endOfStaleRows_ - firstStaleRow_;
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, firstStaleRow_, width_, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                    &source->At(0, firstStaleRow_));
  }
  if (isNew && hasMipmaps_) {
    UploadMipmaps(*source);
  } else if (hasMipmaps_) {
    // After an edit the smaller levels are out of date, and here the driver makes them again from
    // the first.
    glGenerateMipmap(GL_TEXTURE_2D);
  }
  firstStaleRow_ = endOfStaleRows_ = 0;
  if (!isReadable_) pixels_ = {};
}

// Waits for a pending decode before judging. Once it passes, `pixels_` holds the whole picture and
// can be indexed within its size.
void Texture::CheckReadable() const {
  Settle();
  if (!isReadable_ || pixels_.data.empty()) throw Error("the texture \"{}\" is not readable", name);
}

// An empty block passes as long as it lies within the edges.
void Texture::CheckBlock(const PixelRect& block) const {
  if (block.x < 0 || block.y < 0 || block.width < 0 || block.height < 0 || block.x + block.width > width_ ||
      block.y + block.height > height_) {
    throw Error("the block ({}, {}, {}, {}) does not lie inside a texture of {} x {}", block.x, block.y, block.width,
                block.height, width_, height_);
  }
}

// The range runs from the first row up to, but not including, the end, and is empty when the end
// is not above the first. It is a single span, so marking rows 2 and 10 sends 2 to 10 and
// everything between.
void Texture::MarkRows(int first, int count) {
  if (count <= 0) return;
  if (endOfStaleRows_ <= firstStaleRow_) {
    firstStaleRow_ = first;
    endOfStaleRows_ = first + count;
  } else {
    firstStaleRow_ = std::min(firstStaleRow_, first);
    endOfStaleRows_ = std::max(endOfStaleRows_, first + count);
  }
}

Value Texture::As(const ClassInfo* wanted) {
  Value own = Asset::As(wanted);
  if (own.HasValue() || !wanted || !ClassOf<Sprite>().IsA(*wanted)) return own;
  // The sprite is remembered only weakly, because it holds this texture strongly and the two would
  // otherwise keep each other alive. Callers share one while anybody holds it; after that a new
  // one is made from the sprite settings of that moment.
  std::shared_ptr<Asset> sprite = sprite_.lock();
  if (!sprite) {
    sprite = std::make_shared<Sprite>(std::static_pointer_cast<Texture>(shared_from_this()),
                                      Rect{0, 0, Size().x, Size().y}, spritePivot, spritePixelsPerUnit, spriteBorder);
    sprite_ = sprite;
  }
  return Value(std::static_pointer_cast<Sprite>(sprite));
}

void Texture::Describe(Class<Texture>& c) {
  c.Summary(
      "A picture: ResourcesManager.Load(Texture, path) gives one of a pack, Resources.Load(name, Texture) a built-in "
      "one");
  c.Constructor([](int width, int height, TextureFormat format, bool hasMipmaps) {
     return std::make_shared<Texture>(width, height, format, hasMipmaps);
   })
      .Names({"width", "height", "format", "hasMipmaps"})
      .Defaults(TextureFormat::kRgba, false)
      .Property("format", &Texture::Format)
      .Property("width", &Texture::Width)
      .Property("height", &Texture::Height)
      .Property("isReadable", &Texture::IsReadable)
      .Field("wrapMode", &Texture::wrap)
      .Field("filterMode", &Texture::filter)
      .Method("GetPixel", &Texture::GetPixel)
      .Names({"x", "y"})
      .Method("SetPixel", &Texture::SetPixel)
      .Names({"x", "y", "color"})
      .Method("LoadImage", &Texture::Load)
      .Names({"file", "keepReadable"})
      .Defaults(true)
      .Method("ReadPixels", &Texture::ReadPixels)
      .Names({"area", "x", "y"})
      .Defaults(0, 0)
      .Method("EncodeToPNG", &Texture::EncodePng)
      .Method("Destroy", &Texture::Destroy)
      .Property("isAlive", &Texture::IsAlive);
}

KILN_CLASS(Texture);
KILN_ENUM(TextureWrap, kClamp, kRepeat, kMirror);
KILN_ENUM(TextureFilter, kSmooth, kPoint);
KILN_ENUM(TextureFormat, kRgba, kRgb);

}  // namespace kiln
