#pragma once

#include <future>

#include "kiln/assets/asset.h"
#include "kiln/graphics/gl/gpu_object.h"
#include "kiln/graphics/textures/pixels.h"

namespace kiln {

/// A kRgb texture is opaque whatever is put into it.
enum class TextureFormat { kRgba, kRgb };
enum class TextureWrap { kClamp, kRepeat, kMirror };
enum class TextureFilter { kSmooth, kPoint };

/// A picture to draw with. Its pixels go to the graphics side when it is first drawn; a readable one keeps a copy here.
/// The pixel functions throw for one that is not readable.
class Texture : public Asset {
 public:
  /// Readable and transparent. Throws for a side below 1 or above kLongestTextureSide.
  Texture(int width, int height, TextureFormat format = TextureFormat::kRgba, bool hasMipmaps = false);
  explicit Texture(Pixels pixels, TextureFormat format = TextureFormat::kRgba, bool hasMipmaps = false);

  /// From a PNG or JPEG file, with mipmaps. Throws for a damaged or enormous one.
  static std::shared_ptr<Texture> Decode(std::string_view file, bool isReadable = false);

  /// The same, decoded on a worker thread. It has its size at once, and throws for a file whose header is damaged or
  /// whose size is out of bounds; whatever needs its pixels waits for them, and only for them. A fault that decoding
  /// finds is logged then, and leaves it transparent. Once decoded it is sent to the graphics side at the start of the
  /// next frame, if there is one to send it to.
  static std::shared_ptr<Texture> DecodeInBackground(std::string file, bool isReadable, bool hasMipmaps);

  /// Waits for its pixels, if they are being decoded, and throws for a fault that decoding found.
  void Finish() override;

  // Plain textures that everybody shares.
  static const std::shared_ptr<Texture>& White();
  static const std::shared_ptr<Texture>& Black();
  static const std::shared_ptr<Texture>& Transparent();

  int Width() const { return width_; }
  int Height() const { return height_; }
  Vector2 Size() const { return {width_, height_}; }
  PixelRect Area() const { return {0, 0, width_, height_}; }
  TextureFormat Format() const { return format_; }
  bool IsReadable() const { return isReadable_; }

  /// Bytes taken, here and on the graphics side.
  virtual int64_t MemorySize() const;

  /// Takes the size and content of a PNG or JPEG file. A bad one is logged, changes nothing and gives false.
  bool Load(std::string_view file, bool keepReadable = true);

  /// Takes another size and content, as for each frame of a video. It is readable afterwards.
  void Replace(Pixels pixels);

  const Pixels& GetPixels() const;

  /// Outside the texture, it follows `wrap`.
  Color GetPixel(int x, int y) const;

  /// A block's rows, from the bottom. Throws unless it lies inside.
  std::vector<Color> GetColors(const PixelRect& block) const;

  // What these change shows the next time it is drawn, and only the changed rows are sent again.
  void SetPixel(int x, int y, const Color& color);
  void SetColors(const PixelRect& block, const std::vector<Color>& colors);
  void Paste(const Pixels& pixels, int x, int y);

  /// Copies `area` of the active render target, or of the screen, to (x, y), as far as it lies inside both.
  void ReadPixels(const Rect& area, int x = 0, int y = 0);

  /// Lets the copy on this side go once it has been sent.
  void MakeUnreadable() { isReadable_ = false; }

  /// What it holds, readable or not: one that is not is read back from the graphics side.
  virtual Pixels Snapshot() const;
  std::string EncodePng() const { return Snapshot().EncodePng(); }

  /// Frees its memory now, whoever still holds it. From then on it draws as transparent.
  virtual void Destroy();
  bool IsAlive() const { return isAlive_; }

  /// For the graphics module: binds it to the current texture unit, up to date.
  void Bind() const;

  /// Asked for as a Sprite, it gives the whole of itself with the sprite settings below.
  Value As(const ClassInfo* wanted) override;

  static void Describe(Class<Texture>& c);

  TextureWrap wrap = TextureWrap::kClamp;
  TextureFilter filter = TextureFilter::kSmooth;

  /// Whether invisible pixels take their neighbours' colour on the graphics side, so that edges have no dark fringe. On
  /// for whatever was decoded from a file; wrong for premultiplied colours.
  bool bleedsEdges = false;

  // What a sprite of the whole texture has; a picture's ".meta" file gives them as "pivot", "border" and
  // "pixelsPerUnit".
  Vector2 spritePivot{0.5f};
  Vector4 spriteBorder{0};
  float spritePixelsPerUnit = 100;

 protected:
  struct NoPixels {};
  Texture(NoPixels, int width, int height);

  /// Brings the bound texture up to date. `isNew` says that it has no storage yet.
  virtual void Upload(bool isNew) const;

  mutable gl::GpuObject gpu_;

 private:
  void CheckReadable() const;
  void CheckBlock(const PixelRect& block) const;

  /// Takes the pixels that a worker has decoded, waiting for them if need be.
  void Settle() const;
  void MarkRows(int first, int count);

  int width_ = 0;
  int height_ = 0;
  TextureFormat format_ = TextureFormat::kRgba;
  bool hasMipmaps_ = false;
  bool isReadable_ = true;
  bool isAlive_ = true;
  mutable Pixels pixels_;
  mutable std::future<Pixels> decoding_;
  mutable std::string decodingFault_;
  mutable bool isBled_ = false;
  mutable int firstStaleRow_ = 0;
  mutable int endOfStaleRows_ = 0;
  mutable std::optional<std::pair<TextureWrap, TextureFilter>> sampling_;
  std::weak_ptr<Asset> sprite_;
};

}  // namespace kiln
