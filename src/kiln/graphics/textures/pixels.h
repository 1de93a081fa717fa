#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kiln/math/math.h"

namespace kiln {

/// The longest side of any picture, texture or screen.
inline constexpr int kLongestTextureSide = 8192;

/// A colour as it is stored, not premultiplied.
struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;

  static Color32 From(const Color& color) {
    const auto byte = [](float channel) { return static_cast<uint8_t>(Clamp01(channel) * 255 + 0.5f); };
    return {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
  }

  Color ToColor() const { return Color::From(Vector4(r, g, b, a) / 255.0f); }
  bool operator==(const Color32&) const = default;
};

/// Whole pixels, from the bottom left corner.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;

  /// The nearest whole pixels. Numbers that are absurd, or none at all, give something harmless.
  static PixelRect From(const Rect& rect);

  bool IsEmpty() const { return width <= 0 || height <= 0; }
  PixelRect Intersection(const PixelRect& other) const;
  bool operator==(const PixelRect&) const = default;
};

/// A picture in memory, its bottom row first. It needs no engine, so any thread may use one.
struct Pixels {
  Pixels() = default;

  /// Throws for a side below 1 or above kLongestTextureSide.
  Pixels(int width, int height, Color32 fill = {});

  /// Reads a PNG or a JPEG file. Throws for anything else, and for a damaged or enormous one.
  static Pixels Decode(std::string_view file);

  /// The width and height of a PNG or JPEG file, from its header alone. Throws as Decode does for a file that is not
  /// one, whose header is damaged, or whose size is out of bounds; a fault further on is found only by decoding it.
  static std::pair<int, int> ReadSize(std::string_view file);

  /// Throws unless both sides are from 1 to kLongestTextureSide.
  static void CheckSize(int64_t width, int64_t height);

  std::string EncodePng() const;

  PixelRect Area() const { return {0, 0, width, height}; }
  Color32& At(int x, int y) { return data[static_cast<size_t>(y) * width + x]; }
  const Color32& At(int x, int y) const { return data[static_cast<size_t>(y) * width + x]; }

  /// Copies `source` in with its corner at (x, y). What falls outside is left out.
  void Paste(const Pixels& source, int x, int y);
  void MakeOpaque();

  int width = 0;
  int height = 0;
  std::vector<Color32> data;
};

}  // namespace kiln
