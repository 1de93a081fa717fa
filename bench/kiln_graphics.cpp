// The drawing of many sprites, against a loop written straight on OpenGL ES that draws the same quads.

#include <GLES3/gl3.h>

#include "kiln/graphics/camera.h"
#include "kiln/graphics/renderers/sprite_renderer.h"
#include "kiln/graphics/rendering.h"
#include "kiln/graphics/screen.h"
#include "kiln/kiln.h"
#include "kiln/script/lua_environment.h"
#include "measure.h"

namespace {

using namespace kiln;

// BareLoop numbers its corners with 16-bit indices, four to a sprite, so this may not pass 16,384;
// 5000 sprites use indices 0 to 19,999.
constexpr int kSprites = 5000;
constexpr int kSide = 32;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

/// Where sprite `i` is in frame `frame`: each runs round a circle of its own. The same sum is written in Lua below.
Vector2 PlaceOf(int i, int frame) {
  // A hundred sprites to a row, with whole-number division giving the row: sprite 250 circles
  // around column 50 of row 2, at (50 * 12 - 600, 2 * 13 - 330) = (0, -304).
  const float angle = static_cast<float>(i) * 0.37f + static_cast<float>(frame) * 0.05f;
  return {static_cast<float>(i % 100) * 12.0f - 600 + 40 * std::cos(angle),
          static_cast<float>(i / 100) * 13.0f - 330 + 40 * std::sin(angle)};
}

// The chunk takes the list of transforms and returns the function to call once a frame, which
// keeps its own `frame` between calls. Lua lists start at 1, so `k` is the sprite's number as
// PlaceOf counts it, and `//` rounds down to the row as whole-number division does there.
constexpr std::string_view kMover = R"(
  local transforms = ...
  local cos, sin = math.cos, math.sin
  local frame = 0
  return function()
    frame = frame + 1
    for i = 1, #transforms do
      local k = i - 1
      local angle = k * 0.37 + frame * 0.05
      transforms[i].localPosition = Vector3((k % 100) * 12 - 600 + 40 * cos(angle), (k // 100) * 13 - 330 + 40 * sin(angle), 0)
    end
  end
)";

/// Waits until the graphics side has finished the frame, by reading a pixel of the screen.
void Finish() {
  // Made anew at each call, so its making counts in the engine's time.
  Texture pixel(1, 1);
  pixel.ReadPixels({0, 0, 1, 1});
}

/// The same frame with nothing in between: quads made in a loop, sent, drawn in one call and waited for.
class BareLoop {
 public:
  // Needs a current OpenGL ES context, so it is built only once an engine is running.
  BareLoop() {
    const char* vertex = R"(#version 300 es
      in vec3 aPosition; in vec2 aUv; in vec4 aColor;
      uniform mat4 uMatrix; out vec2 vUv; out vec4 vColor;
      void main() { vUv = aUv; vColor = aColor; gl_Position = uMatrix * vec4(aPosition, 1.0); })";
    const char* fragment = R"(#version 300 es
      precision mediump float; in vec2 vUv; in vec4 vColor; uniform sampler2D uTexture; out vec4 fragColor;
      void main() { fragColor = texture(uTexture, vUv) * vColor; })";
    program_ = glCreateProgram();
    for (const auto& [stage, text] : {std::pair(GL_VERTEX_SHADER, vertex), std::pair(GL_FRAGMENT_SHADER, fragment)}) {
      const GLuint shader = glCreateShader(stage);
      glShaderSource(shader, 1, &text, nullptr);
      glCompileShader(shader);
      glAttachShader(program_, shader);
    }
    // Locations bound by name take effect at the next link, so these come before glLinkProgram.
    // The numbers 0, 1 and 2 are the ones the vertex layout below uses.
    glBindAttribLocation(program_, 0, "aPosition");
    glBindAttribLocation(program_, 1, "aUv");
    glBindAttribLocation(program_, 2, "aColor");
    glLinkProgram(program_);

    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &color_);
    // The loop draws into a buffer of its own, of the same size as the engine's screen, so both
    // fill equally many pixels.
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);

    std::vector<uint32_t> white(kSide * kSide, 0xFFFFFFFF);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    // The default filter reads mipmaps. This texture has only level 0, so without this line it
    // would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);

    glGenVertexArrays(1, &layout_);
    // From here to the unbinding, the vertex array records the attributes and the index buffer, so
    // a frame needs only to bind it again.
    glBindVertexArray(layout_);
    glGenBuffers(2, buffers_);
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
    glEnableVertexAttribArray(0);
    // Each pointer keeps the buffer bound to GL_ARRAY_BUFFER at this moment. It has no storage
    // yet; each frame fills the same buffer name, so the pointers stay good.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales the bytes to 0..1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    // Two triangles to a quad, sharing the corners 0 and 2: quad 1 gives 4, 5, 6, 4, 6, 7. The
    // quads never change their numbering, so this is sent once.
    std::vector<uint16_t> indices;
    for (int quad = 0; quad < kSprites; ++quad) {
      for (const int corner : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<uint16_t>(quad * 4 + corner));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
    // Unbound so that a later binding of an index buffer elsewhere does not replace the one
    // recorded here.
    glBindVertexArray(0);
    corners_.resize(kSprites * 4);
  }

  void operator()() {
    ++frame_;
    for (int i = 0; i < kSprites; ++i) {
      const Vector2 c = PlaceOf(i, frame_);
      const float h = kSide / 2.0f;
      const Color32 white{255, 255, 255, 255};
      // Round the quad from the lower left: up, right, down. The index pattern relies on this
      // order.
      corners_[i * 4 + 0] = {{c.x - h, c.y - h, 0}, {0, 0}, white};
      corners_[i * 4 + 1] = {{c.x - h, c.y + h, 0}, {0, 1}, white};
      corners_[i * 4 + 2] = {{c.x + h, c.y + h, 0}, {1, 1}, white};
      corners_[i * 4 + 3] = {{c.x + h, c.y - h, 0}, {1, 0}, white};
    }
    // Target, tests, mask and blending are set again each frame, so the draw does not rest on what
    // other code left in the context. The scissor test and colour mask also limit glClear, so they
    // are set before it.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, kWidth, kHeight);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    // One unit to a pixel with the origin in the middle: x runs from -640 to 640 and y from -360
    // to 360.
    const Matrix4 matrix = glm::ortho(-kWidth / 2.0f, kWidth / 2.0f, -kHeight / 2.0f, kHeight / 2.0f, -1.0f, 1.0f);
    glUniformMatrix4fv(glGetUniformLocation(program_, "uMatrix"), 1, GL_FALSE, &matrix[0][0]);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(layout_);
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
    // Sends all 20,000 corners and gives the buffer new storage, so the driver need not wait for
    // an earlier draw that still reads the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners_.size() * sizeof(Vertex)), corners_.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, kSprites * 6, GL_UNSIGNED_SHORT, nullptr);
    glBindVertexArray(0);
    uint8_t pixel[4];
    // Reading back a pixel makes the call wait for the drawing, as Finish() does on the engine's
    // side, so both times include the wait.
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  }

 private:
  GLuint program_ = 0, framebuffer_ = 0, color_ = 0, texture_ = 0, layout_ = 0;
  GLuint buffers_[2] = {};
  std::vector<Vertex> corners_;
  int frame_ = 0;
};

/// The engine's frame: a camera over kSprites sprites of one texture, moved by `move` before each frame.
struct SpriteScene {
  SpriteScene() {
    Screen::SetSize(kWidth, kHeight);
    // The half height matches the projection in BareLoop, 360 units, and the camera stands back
    // from the sprites' plane at z = 0.
    SceneObject::Create("Camera")->AddComponent<Camera>([](Camera& camera) {
      camera.orthographic = true;
      camera.orthographicSize = kHeight / 2.0f;
      camera.backgroundColor = Color::Black();
      camera.GetTransform().SetPosition({0, 0, -10});
    });
    // One sprite, and so one texture, is shared by all the renderers, as BareLoop binds a single
    // texture for its one draw.
    const auto texture = std::make_shared<Texture>(Pixels(kSide, kSide, {255, 255, 255, 255}));
    const auto sprite = std::make_shared<Sprite>(texture, Rect{0, 0, kSide, kSide}, Vector2(0.5f), 1);
    for (int i = 0; i < kSprites; ++i) {
      const Ref<SpriteRenderer> renderer = SceneObject::Create("Sprite")->AddComponent<SpriteRenderer>();
      renderer->sprite = sprite;
      // The position in this list is the sprite's number for PlaceOf and for the Lua mover, so the
      // order of creation must be kept.
      transforms.push_back(renderer->GetTransform());
    }
  }

  template <class Move>
  void Measure(benchmark::State& state, Move&& move) {
    // A first frame runs untimed, so that work done only once for new objects stays out of the
    // figures.
    app.engine.Step();
    BareLoop bare;
    int64_t calls = 0, frames = 0;
    bench::Compare(state,
                   [&] {
                     move();
                     // Only the difference over the engine's step is added up, so draws counted at
                     // other times do not enter the average per frame.
                     const int64_t before = Rendering::DrawCallCount();
                     app.engine.Step();
                     Finish();
                     calls += Rendering::DrawCallCount() - before;
                     ++frames;
                   },
                   bare, {.target = 1.15});
    state.counters["draw_calls"] = static_cast<double>(calls) / static_cast<double>(frames);
  }

  // Declared before the transforms, so it is destroyed after them.
  bench::App app;
  std::vector<Ref<Transform>> transforms;
};

/// As a sub-game would do it: a script moves every sprite.
void MovingSpritesFromLua(benchmark::State& state) {
  // The scene comes before the Lua state and the values held from it, so these go first and the
  // engine last.
  SpriteScene scene;
  LuaEnvironment lua;
  LuaValue list = lua.NewTable();
  for (size_t i = 0; i < scene.transforms.size(); ++i) list.Set(static_cast<int>(i + 1), scene.transforms[i]);
  // The wrapping function turns its argument into the `...` that kMover reads. Run gives that
  // function, calling it with the list gives the mover, and `at(0)` takes the first result each
  // time.
  const LuaValue mover = lua.Run("return function(...) " + std::string(kMover) + " end").at(0).Call({list}).at(0);
  scene.Measure(state, [&] { mover.Call({}); });
}

/// The drawing alone: the same moves, made in C++.
void MovingSprites(benchmark::State& state) {
  SpriteScene scene;
  int frame = 0;
  scene.Measure(state, [&] {
    // Counted up before use, so the first move is frame 1, as in the Lua mover and BareLoop.
    ++frame;
    for (int i = 0; i < kSprites; ++i) scene.transforms[i]->SetLocalPosition(Vector3(PlaceOf(i, frame), 0));
  });
}

BENCHMARK(MovingSpritesFromLua)->Unit(benchmark::kMillisecond);
BENCHMARK(MovingSprites)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
