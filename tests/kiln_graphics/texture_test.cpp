/*
 * Checks how pictures get into textures and back out: decoding PNG and JPEG bytes, importing
 * files, drawing, reading back from the graphics side and lending render textures. Small patterns
 * of known pixels are sent along one path and compared, exactly where the path loses nothing and
 * with a tolerance where JPEG or shrinking does. GetPixel needs a texture that is readable in
 * memory, while Snapshot also serves one that is not. Rows run from the bottom up, so At(0, 0) is
 * the bottom left pixel.
 */
#include "kiln/assets/asset_source.h"
#include "kiln/assets/checksum.h"
#include "kiln/assets/resources.h"
#include "kiln/graphics/draw.h"
#include "kiln/graphics/gl/context.h"
#include "kiln_graphics/graphics_test.h"
#include "support/ffmpeg.h"

namespace {

using namespace kiln;
using test::Near;

class Textures : public test::GraphicsTest {
 protected:
  /// Four pixels, each of its own colour: red, green / blue, white from the bottom left.
  static Pixels Quarters() {
    Pixels pixels(2, 2);
    pixels.At(0, 0) = {255, 0, 0, 255};
    pixels.At(1, 0) = {0, 255, 0, 255};
    pixels.At(0, 1) = {0, 0, 255, 255};
    // Half transparent, so a path that dropped the alpha or multiplied the colour by it would
    // change this pixel.
    pixels.At(1, 1) = {255, 255, 255, 128};
    return pixels;
  }

  /// A PNG whose header claims another size.
  static std::string PngClaiming(uint32_t width, uint32_t height) {
    // A PNG opens with 8 signature bytes, then the header chunk: its length at 8, its type at 12,
    // the width at 16, the height at 20 and, after 13 bytes of data, its CRC at 29.
    std::string png = Pixels(4, 4).EncodePng();
    const auto put = [&](size_t at, uint32_t value) {
      // Big-endian, as PNG stores its numbers: 100000 becomes the bytes 00 01 86 A0.
      for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>(value >> (24 - 8 * i));
    };
    put(16, width);
    put(20, height);
    // This comes last because the CRC covers the 4 type bytes and the 13 data bytes just changed.
    // With a stale one the file could be refused as damaged before its size is looked at.
    put(29, Crc32(std::string_view(png).substr(12, 17)));
    return png;
  }
};

TEST_F(Textures, PngKeepsEveryPixelAndItsRowsTheRightWayUp) {
  const Pixels back = Pixels::Decode(Quarters().EncodePng());
  EXPECT_EQ(back.width, 2);
  EXPECT_EQ(back.data, Quarters().data);
}

TEST_F(Textures, JpegIsDecodedBottomRowFirst) {
  // Red above, blue below.
  const Path file = test::Ffmpeg(
      "-f lavfi -i color=c=red:s=32x16 -f lavfi -i color=c=blue:s=32x16 "
      "-filter_complex vstack -frames:v 1 -q:v 2",
      folder / "picture.jpg");
  const Pixels pixels = Pixels::Decode(ReadFile(file));
  ASSERT_EQ(pixels.width, 32);
  ASSERT_EQ(pixels.height, 32);
  // Rows 0 to 15 are blue and 16 to 31 red. Rows 4 and 28 lie far from the seam, where JPEG smears
  // the colours, and the tolerance covers its small losses elsewhere.
  EXPECT_TRUE(Near(pixels.At(16, 4), {0, 0, 255, 255}, 12)) << testing::PrintToString(pixels.At(16, 4));
  EXPECT_TRUE(Near(pixels.At(16, 28), {255, 0, 0, 255}, 12)) << testing::PrintToString(pixels.At(16, 28));
}

TEST_F(Textures, DamagedOrEnormousPicturesAreRefusedAndChangeNothing) {
  const std::string jpeg = ReadFile(test::Ffmpeg("-f lavfi -i color=c=red:s=16x16 -frames:v 1", folder / "j.jpg"));
  const std::string png = Quarters().EncodePng();
  // The same JPEG, claiming 60000 x 60000 pixels in its frame header.
  std::string hugeJpeg = jpeg;
  // FF C0 starts the frame header of a baseline JPEG. Two length bytes and one of precision
  // follow, so the height stands at +5 and the width at +7; 60000 is 0xEA60, high byte first.
  const size_t frame = hugeJpeg.find("\xFF\xC0");
  ASSERT_NE(frame, std::string::npos);
  for (const size_t at : {frame + 5, frame + 7}) {
    hugeJpeg[at] = static_cast<char>(0xEA);
    hugeJpeg[at + 1] = static_cast<char>(0x60);
  }
  const struct {
    std::string bytes;
    std::string_view complaint;
  } kCases[] = {
      {"", "neither a PNG nor a JPEG"},
      {"GIF89a......", "neither a PNG nor a JPEG"},
      {png.substr(0, png.size() / 2), "damaged"},
      {jpeg.substr(0, 40), "damaged"},
      {PngClaiming(100000, 2), "beyond what can be drawn"},
      {PngClaiming(9000, 9000), "beyond what can be drawn"},
      {hugeJpeg, "beyond what can be drawn"},
  };
  for (const auto& bad : kCases) {
    try {
      Pixels::Decode(bad.bytes);
      ADD_FAILURE() << "decoded " << bad.complaint;
    } catch (const Error& failure) {
      EXPECT_THAT(failure.what(), testing::HasSubstr(std::string(bad.complaint)));
    }
    // Load takes the same bytes but reports a failure by returning false, and the pixels held
    // before have to survive it. Each case is refused twice in this loop, yet logged once.
    Texture texture(Quarters());
    EXPECT_FALSE(texture.Load(bad.bytes));
    EXPECT_EQ(texture.GetPixels().data, Quarters().data);
  }
  EXPECT_EQ(TakeErrors().size(), std::size(kCases));
}

// Imported pictures are decoded on worker threads: each is whole wherever it is used, at once or frames later, read or
// drawn; a fault in a header is found by the import, one further on when the picture is first needed.
TEST_F(Textures, ImportedPicturesAreWholeWhereverTheyAreFirstUsed) {
  constexpr int kPictures = 12, kSide = 96;
  const auto colourOf = [](int i) { return Color32{static_cast<uint8_t>(20 * i), 255, static_cast<uint8_t>(i), 255}; };
  for (int i = 0; i < kPictures; ++i) {
    Pixels pixels(kSide, kSide / 2, colourOf(i));
    pixels.At(0, 0) = {0, 0, 0, 0};
    folder.Write(fmt::format("art/p{}.png", i), pixels.EncodePng());
  }
  // The other pictures have no meta file, which leaves them unreadable in memory.
  folder.Write("art/p0.png.meta", R"({"readable": true})");
  // Noise, so that its compressed body is long, with a byte of that body changed.
  Pixels noise(kSide, kSide);
  // The cast keeps the product modulo 256, so neighbours differ widely: the red values begin 0,
  // 239, 222.
  for (size_t i = 0; i < noise.data.size(); ++i) noise.data[i] = {static_cast<uint8_t>(i * 7919), 0, 0, 255};
  std::string damaged = noise.EncodePng();
  // Changing one byte in the middle leaves the header whole, so the import succeeds and the fault
  // waits for the pixels. The 20 bytes kept for headless.png end after the width, so that one
  // fails at once.
  damaged[damaged.size() / 2] ^= 0x55;
  folder.Write("art/damaged.png", damaged);
  folder.Write("art/headless.png", damaged.substr(0, 20));
  FolderSource source({folder.Root() / "art"}, "Art/");

  std::vector<std::shared_ptr<Texture>> textures;
  for (int i = 0; i < kPictures; ++i) {
    textures.push_back(std::dynamic_pointer_cast<Texture>(source.Load(fmt::format("Art/p{}.png", i))));
    ASSERT_TRUE(textures.back());
    EXPECT_EQ(textures.back()->Size(), Vector2(kSide, kSide / 2)) << "its size is known before its pixels";
  }
  EXPECT_EQ(textures[0]->GetPixel(5, 5), colourOf(0).ToColor()) << "a readable one is read as soon as it is loaded";
  EXPECT_EQ(textures[0]->GetPixel(0, 0).a, 0);
  EXPECT_THROW(textures[1]->GetPixel(0, 0), Error) << "and one that is not readable is not";
  Step();
  for (int i = 1; i < kPictures; ++i) {
    const Pixels pixels = textures[i]->Snapshot();
    EXPECT_EQ(pixels.At(kSide - 1, kSide / 2 - 1), colourOf(i)) << i;
    // The corner was written as (0, 0, 0, 0). It keeps its alpha of 0 but takes the colour around
    // it, (60, 255, 3, 0) for picture 3, so that filtering at the edge mixes in no black.
    EXPECT_EQ(pixels.At(0, 0), Color32(colourOf(i).r, 255, colourOf(i).b, 0)) << "its invisible edge is bled " << i;
  }

  try {
    source.Load("Art/headless.png");
    ADD_FAILURE() << "a damaged header is refused by the import";
  } catch (const Error& failure) {
    EXPECT_THAT(failure.what(), testing::HasSubstr("Art/headless.png"));
  }
  const auto late = std::dynamic_pointer_cast<Texture>(source.Load("Art/damaged.png"));
  ASSERT_TRUE(late);
  // Snapshot needs the pixels, so the failure is met here: it is logged and the read goes on,
  // while Finish below throws. The refused header was thrown to its caller and adds nothing to the
  // log.
  EXPECT_EQ(late->Snapshot().At(3, 3), Color32()) << "a picture that cannot be decoded is transparent";
  const std::vector<std::string> errors = TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], testing::HasSubstr("\"damaged\" cannot be decoded"));
  EXPECT_THROW(late->Finish(), Error) << "and says so to whoever asks";
}

TEST_F(Textures, AnUnreadableTextureIsReadBackFromTheGraphicsSide) {
  const auto texture = Texture::Decode(Quarters().EncodePng(), false);
  EXPECT_FALSE(texture->IsReadable());
  EXPECT_THROW(texture->GetPixel(0, 0), Error);
  EXPECT_EQ(texture->Snapshot().data, Quarters().data);

  const auto readable = Texture::Decode(Quarters().EncodePng(), true);
  EXPECT_EQ(readable->GetPixel(1, 0), Color32(0, 255, 0, 255).ToColor());
  readable->wrap = TextureWrap::kRepeat;
  // On a texture of 2 x 2, repeating takes x from 3 to 1 and y from -2 to 0, so the remainder must
  // not come out negative.
  EXPECT_EQ(readable->GetPixel(3, -2), readable->GetPixel(1, 0));
  EXPECT_THROW(readable->GetColors({1, 1, 2, 1}), Error) << "outside";

  Texture opaque(Quarters(), TextureFormat::kRgb);
  opaque.SetPixel(0, 0, Color::Clear());
  EXPECT_EQ(opaque.GetPixel(0, 0), Color::Black()) << "an RGB texture is opaque whatever is put into it";
  EXPECT_EQ(opaque.GetPixel(1, 1).a, 1);
  EXPECT_EQ(Eval("local t = Texture(4, 2, TextureFormat.Rgb); t:SetPixel(0, 0, Color(1, 0, 0, 0)); "
                 "return t:GetPixel(0, 0).a, t.width"),
            "1.0,4");
}

TEST_F(Textures, ARenderTextureRoundTripsThroughACameraAndASprite) {
  // A camera draws a red square on green into a texture; a second camera shows that texture on the screen.
  const auto target = std::make_shared<RenderTexture>(64, 64, 24);
  const Ref<Camera> offscreen = PixelCamera({0, 1, 0, 1});
  // This is half the height of the view: 64 units over 64 pixels, one unit to a pixel.
  offscreen->orthographicSize = 32;
  offscreen->targetTexture = target;
  offscreen->cullingMask = 1 << 3;
  const Ref<SpriteRenderer> red = Square({1, 0, 0, 1}, {1000, 1000, 0}, 16);
  red->Object().SetLayer(3);
  // The view reaches from 992 to 1056, so the square's position at 1000 falls on pixel 8. The
  // layers keep the square out of the second camera, whose mask lets in layer 0 alone.
  offscreen->GetTransform().SetPosition({1000 + 24, 1000 + 24, -10});

  PixelCamera()->cullingMask = 1;
  const Ref<SpriteRenderer> shown = Square({1, 1, 1, 1}, {0, 0, 0}, 1);
  shown->sprite = std::make_shared<Sprite>(target, Rect{0, 0, 64, 64}, Vector2(0.5f), 1);
  // The picture's 64 pixels become 256 units, from -128 to 128 around the centre. Screen point
  // -100 shows texture pixel (-100 + 128) / 4 = 7, inside the red square, and 140 lies outside the
  // sprite.
  shown->GetTransform().SetLocalScale(Vector3(4, 4, 1));
  Step();

  const Pixels inside = target->Snapshot();
  EXPECT_EQ(inside.At(8, 8), (Color32{255, 0, 0, 255})) << "the square, moved by the camera's offset";
  EXPECT_EQ(inside.At(40, 40), (Color32{0, 255, 0, 255}));
  const Pixels screen = Screen::Capture();
  EXPECT_EQ(At(screen, -100, -100), (Color32{255, 0, 0, 255})) << "four times as large on the screen";
  EXPECT_EQ(At(screen, 100, 100), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(At(screen, 140, 0), (Color32{0, 0, 0, 255}));
}

TEST_F(Textures, ReadPixelsStaysInsideTheSourceAndTheTexture) {
  const auto target = std::make_shared<RenderTexture>(8, 8);
  {
    const Draw::Scope scope(target);
    Draw::Clear({1, 0, 0, 1});
  }
  struct Case {
    Rect area;
    int x, y;
    int redPixels;
  };
  // The count is the overlap in both directions. {6, 6, 8, 8} has 2 x 2 pixels left in the 8 x 8
  // source, so 4. Landing at 3, 3 leaves 1 x 1 of the 4 x 4 texture, and landing at -3, -3 covers
  // -3 to 5, which takes in the whole of it, 16.
  const Case kCases[] = {
      {{0, 0, 8, 8}, 0, 0, 16},       // the source is larger than the texture
      {{6, 6, 8, 8}, 0, 0, 4},        // past the source's corner
      {{-2, -2, 4, 4}, 0, 0, 4},      // before it
      {{0, 0, 8, 8}, 3, 3, 1},        // landing past the texture's corner
      {{0, 0, 8, 8}, -3, -3, 16},     // landing before it: what lands inside is still read
      {{NAN, 0, 1e30f, 8}, 0, 0, 0},  // nonsense
      {{0, 0, 8, 8}, 99, 99, 0},
  };
  for (const Case& c : kCases) {
    Texture texture(4, 4);
    {
      const Draw::Scope scope(target);
      texture.ReadPixels(c.area, c.x, c.y);
    }
    const auto& data = texture.GetPixels().data;
    EXPECT_EQ(std::count(data.begin(), data.end(), Color32{255, 0, 0, 255}), c.redPixels)
        << c.area.x << ", " << c.area.y << " at " << c.x << ", " << c.y;
  }
}

TEST_F(Textures, BlitsCopyAndBorrowedTexturesComeBack) {
  const auto source = std::make_shared<Texture>(Quarters());
  source->filter = TextureFilter::kPoint;
  const auto first = RenderTexture::Borrow(2, 2);
  Draw::Blit(source.get(), first);
  EXPECT_EQ(first->Snapshot().data, Quarters().data);
  RenderTexture::GiveBack(first);
  // No GiveBack follows this loan, so the texture counts as lent when the next line asks for one
  // of the same size.
  EXPECT_EQ(RenderTexture::Borrow(2, 2), first) << "a returned texture is lent again";
  EXPECT_NE(RenderTexture::Borrow(2, 2), first) << "while it is lent, another is made";
  EXPECT_EQ(RenderTexture::Active(), nullptr) << "a blit leaves the active target alone";

  // The script has to set the active target itself and clear it again, or later drawing could go
  // into the texture.
  EXPECT_EQ(Eval(R"(
    local target, picture, back = RenderTexture(2, 2), Texture(2, 2), Texture(2, 2)
    picture:SetPixel(1, 1, Color(0, 0, 1, 1))
    Draw.Blit(picture, target)
    RenderTexture.active = target
    back:ReadPixels(Rect(0, 0, 2, 2))
    RenderTexture.active = nil
    return back:GetPixel(1, 1) == Color(0, 0, 1, 1), back:GetPixel(0, 0) == Color(0, 0, 0, 0), #target:EncodeToPNG() > 0
  )"),
            "true,true,true");
}

TEST_F(Textures, TheContextCountsThoseAliveOnTheGraphicsSide) {
  const auto alive = [] { return gl::Context::Get().Alive(gl::GpuKind::kTexture); };
  const int before = alive();
  auto shown = std::make_shared<Texture>(Quarters());
  const auto destroyed = std::make_shared<Texture>(Quarters());
  EXPECT_EQ(alive(), before) << "a texture reaches the graphics side when first drawn";
  shown->Bind();
  destroyed->Bind();
  EXPECT_EQ(alive(), before + 2);
  // Destroy frees the graphics side while the pointer is still held; letting go of the last
  // pointer, as below, does the same.
  destroyed->Destroy();
  EXPECT_EQ(alive(), before + 1);
  shown.reset();
  EXPECT_EQ(alive(), before);
}

TEST_F(Textures, ADecodedPictureShownSmallShowsTheMeanOfItsPixels) {
  // Columns of red and blue, shown eight times smaller than they are.
  Pixels stripes(64, 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) stripes.At(x, y) = x % 2 ? Color32{255, 0, 0, 255} : Color32{0, 0, 255, 255};
  }
  PixelCamera();
  const Ref<SpriteRenderer> shown = Square({1, 1, 1, 1}, {0, 0, 0}, 1);
  // At 8 pixels to a unit the 64 columns shrink to 8 screen pixels, so each covers 4 red and 4
  // blue columns, with a mean of 127.5. Sampling a single column would give pure red or blue.
  shown->sprite = std::make_shared<Sprite>(Texture::Decode(stripes.EncodePng()), Rect{0, 0, 64, 64}, Vector2(0.5f), 8);
  Step();
  const Pixels screen = Screen::Capture();
  for (const auto& [x, y] : {std::pair{-3, -3}, std::pair{0, 0}, std::pair{3, 2}}) {
    EXPECT_TRUE(Near(At(screen, x, y), {128, 0, 128, 255}, 8)) << x << ", " << y;
  }

  // Pictures whose sides halve to one pixel unevenly, or are one pixel already.
  for (const auto& [width, height] : {std::pair{1, 1}, std::pair{3, 5}, std::pair{7, 1}}) {
    const Pixels plain(width, height, {10, 200, 30, 255});
    const auto texture = Texture::Decode(plain.EncodePng());
    EXPECT_EQ(texture->Snapshot().data, plain.data) << width << " x " << height;
  }
}

TEST_F(Textures, APictureFileGivesASpriteWithTheSettingsOfItsMetaFile) {
  folder.Write("resources/Art/tile.png", Quarters().EncodePng());
  folder.Write("resources/Art/tile.png.meta", R"({"border": [1, 0, 0, 1], "pivot": [0, 0], "readable": true})");
  folder.Write("resources/Art/broken.png", "not a picture");
  const auto sprite = Resources::Load<Sprite>("Art/tile");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->Border(), Vector4(1, 0, 0, 1));
  // Two pixels come to 0.02 units, so 100 pixels make a unit here, and the pivot of [0, 0] puts
  // the bottom left corner at the origin.
  EXPECT_EQ(sprite->LocalRect(), (Rect{0, 0, 0.02f, 0.02f}));
  EXPECT_TRUE(sprite->GetTexture()->IsReadable());
  EXPECT_EQ(Resources::Load<Texture>("Art/tile"), sprite->GetTexture());
  EXPECT_EQ(Resources::Load<Sprite>("Art/broken"), nullptr);
  EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("broken.png")));
}

}  // namespace
