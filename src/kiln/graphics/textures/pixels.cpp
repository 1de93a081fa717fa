/*
 * Turns PNG and JPEG bytes into rows of RGBA stored bottom first, writes such rows back as PNG,
 * and does the whole-pixel rectangle arithmetic that pasting needs. Decode and ReadSize choose a
 * reader by the leading bytes, and both formats have their size checked before a pixel buffer is
 * allocated. Neither libpng's nor libjpeg's state has a destructor, so each path frees it by hand.
 * libjpeg reports errors by a jump, which is turned into a throw only once DecodeJpegInto has
 * returned.
 */
#include "kiln/graphics/textures/pixels.h"

#include <jpeglib.h>
#include <png.h>

#include <climits>
#include <cmath>
#include <csetjmp>
#include <cstring>

#include "kiln/system/error.h"

namespace kiln {
namespace {

/// Beyond this a rectangle's numbers are nonsense, whatever they came from.
constexpr float kFarthestPixel = 4.0f * kLongestTextureSide;

// The length test comes first, because png_sig_cmp would read eight bytes whatever the view holds.
// It gives 0 for a match.
bool IsPng(std::string_view bytes) {
  return bytes.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0;
}

// A plain char may be signed, where the byte 0xFF reads as -1 and would never equal 0xFF, hence
// the casts.
bool IsJpeg(std::string_view bytes) {
  return bytes.size() >= 3 && static_cast<uint8_t>(bytes[0]) == 0xFF && static_cast<uint8_t>(bytes[1]) == 0xD8 &&
         static_cast<uint8_t>(bytes[2]) == 0xFF;
}

/// Reads the header into `image`, which the caller frees.
void BeginPng(std::string_view bytes, png_image& image) {
  // libpng refuses an image whose version is not set, and expects the rest zeroed, as both callers
  // do with `{}`.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    throw Error("this PNG picture is damaged: {}", image.message);
  }
  try {
    Pixels::CheckSize(image.width, image.height);
  } catch (...) {
    // The caller has no cleanup of its own for a throw from here, so libpng's state must go before
    // the error travels on.
    png_image_free(&image);
    throw;
  }
}

std::pair<int, int> PngSize(std::string_view bytes) {
  png_image image{};
  BeginPng(bytes, image);
  // Freeing drops only libpng's internal state. The width and height stay in the struct and can
  // still be read.
  png_image_free(&image);
  return {static_cast<int>(image.width), static_cast<int>(image.height)};
}

Pixels DecodePng(std::string_view bytes) {
  png_image image{};
  BeginPng(bytes, image);
  const auto release = [&] { png_image_free(&image); };
  // Must be set between beginning and finishing the read: libpng converts grey, palette and 16-bit
  // pictures to this layout, four bytes a pixel as in Color32, and the row stride is computed from
  // it.
  image.format = PNG_FORMAT_RGBA;
  Pixels pixels(static_cast<int>(image.width), static_cast<int>(image.height));
  // A negative stride stores the bottom row first, as Pixels does.
  const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data.data(), stride, nullptr)) {
    release();
    throw Error("this PNG picture is damaged: {}", image.message);
  }
  return pixels;
}

// `manager` must stay the first member, since OnJpegFailure casts libjpeg's pointer to it back to
// the whole struct.
struct JpegFailure {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that this handler never return. The message is formatted before the jump, while
// the decoder still holds the details of the error.
[[noreturn]] void OnJpegFailure(j_common_ptr decoder) {
  auto* failure = reinterpret_cast<JpegFailure*>(decoder->err);
  (*decoder->err->format_message)(decoder, failure->message);
  std::longjmp(failure->jump, 1);
}

/// Holds nothing that has a destructor, since libjpeg leaves by longjmp. Gives false, with `failure.message`, for a bad
/// picture, and leaves `pixels` empty when the size is out of bounds.
bool DecodeJpegInto(std::string_view bytes, Pixels& pixels, JpegFailure& failure, bool sizeOnly = false) {
  jpeg_decompress_struct decoder{};
  decoder.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = OnJpegFailure;
  // Must come before the first libjpeg call that can fail. A failure lands here a second time with
  // 1, and destroying works even if creation failed, because the decoder began zeroed.
  if (setjmp(failure.jump)) {
    jpeg_destroy_decompress(&decoder);
    return false;
  }
  jpeg_create_decompress(&decoder);
  jpeg_mem_src(&decoder, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  jpeg_read_header(&decoder, TRUE);
  // Has to follow the header, which sets a default colour space. With this one libjpeg-turbo
  // writes four bytes a pixel and an alpha of 255.
  decoder.out_color_space = JCS_EXT_RGBA;
  // A size out of bounds still counts as success here: the sides are recorded, no pixels are
  // allocated, and the caller's CheckSize does the throwing.
  if (decoder.image_width < 1 || decoder.image_height < 1 || decoder.image_width > kLongestTextureSide ||
      decoder.image_height > kLongestTextureSide) {
    pixels.width = static_cast<int>(std::min<JDIMENSION>(decoder.image_width, INT_MAX));
    pixels.height = static_cast<int>(std::min<JDIMENSION>(decoder.image_height, INT_MAX));
    jpeg_destroy_decompress(&decoder);
    return true;
  }
  if (sizeOnly) {
    pixels.width = static_cast<int>(decoder.image_width);
    pixels.height = static_cast<int>(decoder.image_height);
    jpeg_destroy_decompress(&decoder);
    return true;
  }
  jpeg_start_decompress(&decoder);
  pixels.width = static_cast<int>(decoder.output_width);
  pixels.height = static_cast<int>(decoder.output_height);
  pixels.data.resize(static_cast<size_t>(pixels.width) * pixels.height);
  while (decoder.output_scanline < decoder.output_height) {
    // libjpeg delivers the top row first, so the rows are filled backwards: with a height of 3,
    // scanlines 0, 1 and 2 go to rows 2, 1 and 0.
    const int row = pixels.height - 1 - static_cast<int>(decoder.output_scanline);
    JSAMPROW place = reinterpret_cast<JSAMPROW>(&pixels.At(0, row));
    jpeg_read_scanlines(&decoder, &place, 1);
  }
  jpeg_finish_decompress(&decoder);
  jpeg_destroy_decompress(&decoder);
  return true;
}

Pixels DecodeJpeg(std::string_view bytes) {
  Pixels pixels;
  JpegFailure failure{};
  if (!DecodeJpegInto(bytes, pixels, failure)) throw Error("this JPEG picture is damaged: {}", failure.message);
  // Success without pixels means that the size was out of bounds, so this call throws.
  if (pixels.data.empty()) Pixels::CheckSize(pixels.width, pixels.height);
  return pixels;
}

std::pair<int, int> JpegSize(std::string_view bytes) {
  Pixels header;
  JpegFailure failure{};
  if (!DecodeJpegInto(bytes, header, failure, true)) throw Error("this JPEG picture is damaged: {}", failure.message);
  Pixels::CheckSize(header.width, header.height);
  return {header.width, header.height};
}

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. NaN and infinity give 0, and the
// clamp to 32768 either way keeps later sums well within an int.
int Whole(float number) {
  if (!std::isfinite(number)) return 0;
  return static_cast<int>(std::lround(std::clamp(number, -kFarthestPixel, kFarthestPixel)));
}

}  // namespace

// Rounds the edges rather than the size, so rectangles that touch still touch afterwards. With x
// 0.4 and width 1.2 the edges 0.4 and 1.6 become 0 and 2, a width of 2. A negative size becomes 0.
PixelRect PixelRect::From(const Rect& rect) {
  const int left = Whole(rect.x);
  const int bottom = Whole(rect.y);
  const int right = Whole(rect.x + rect.width);
  const int top = Whole(rect.y + rect.height);
  return {left, bottom, std::max(0, right - left), std::max(0, top - bottom)};
}

// Rectangles that do not meet give a size of 0, not a negative one: spans 0 to 4 and 6 to 10 have
// left 6 and right 4, so width 0.
PixelRect PixelRect::Intersection(const PixelRect& other) const {
  const int left = std::max(x, other.x);
  const int bottom = std::max(y, other.y);
  const int right = std::min(x + width, other.x + other.width);
  const int top = std::min(y + height, other.y + other.height);
  return {left, bottom, std::max(0, right - left), std::max(0, top - bottom)};
}

Pixels::Pixels(int wide, int high, Color32 fill) {
  CheckSize(wide, high);
  width = wide;
  height = high;
  data.assign(static_cast<size_t>(wide) * high, fill);
}

// Takes 64-bit numbers so that libpng's unsigned 32-bit sides arrive unchanged instead of turning
// negative.
void Pixels::CheckSize(int64_t width, int64_t height) {
  if (width < 1 || height < 1 || width > kLongestTextureSide || height > kLongestTextureSide) {
    throw Error("a picture of {} x {} pixels is beyond what can be drawn (each side from 1 to {})", width, height,
                kLongestTextureSide);
  }
}

std::pair<int, int> Pixels::ReadSize(std::string_view file) {
  if (IsPng(file)) return PngSize(file);
  if (IsJpeg(file)) return JpegSize(file);
  throw Error("this is neither a PNG nor a JPEG picture");
}

Pixels Pixels::Decode(std::string_view file) {
  if (IsPng(file)) return DecodePng(file);
  if (IsJpeg(file)) return DecodeJpeg(file);
  throw Error("this is neither a PNG nor a JPEG picture");
}

std::string Pixels::EncodePng() const {
  if (data.empty()) throw Error("an empty picture cannot be written as a PNG");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  png_alloc_size_t size = 0;
  // Without a buffer libpng only works out the size. The second call writes the bytes and sets
  // `size` to what it used, to which the string is then cut.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, data.data(), stride, nullptr)) {
    throw Error("cannot write a PNG: {}", image.message);
  }
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, data.data(), stride, nullptr)) {
    throw Error("cannot write a PNG: {}", image.message);
  }
  bytes.resize(size);
  return bytes;
}

void Pixels::Paste(const Pixels& source, int x, int y) {
  const PixelRect place = Area().Intersection({x, y, source.width, source.height});
  for (int row = 0; row < place.height; ++row) {
    // Subtracting (x, y) turns a place in this picture into one in the source. A source 5 wide
    // pasted at x -2 is clipped to columns 0 to 2 here, read from its columns 2 to 4.
    const Color32* from = &source.At(place.x - x, place.y - y + row);
    std::memcpy(&At(place.x, place.y + row), from, sizeof(Color32) * place.width);
  }
}

void Pixels::MakeOpaque() {
  for (Color32& pixel : data) pixel.a = 255;
}

}  // namespace kiln
