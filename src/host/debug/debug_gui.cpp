#include "host/debug/debug_gui.h"

#include <imgui.h>

#include "kiln/assets/asset_source.h"
#include "kiln/assets/resources.h"
#include "kiln/graphics/draw.h"
#include "kiln/graphics/screen.h"
#include "kiln/graphics/textures/texture.h"
#include "kiln/input/input.h"
#include "kiln/object/engine.h"
#include "kiln/system/time.h"

namespace plumwick {
namespace {

constexpr float kShortestFrame = 1.0f / 1000;

/// The built-in Chinese typeface has the Latin letters too, so that one font writes every line the tools show.
constexpr std::string_view kFont = "Fonts/wqy-microhei";
constexpr float kFontPixels = 18;

/// The UI's context and its font, and the passes that fill a frame.
class Gui {
 public:
  Gui() {
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    MakeFont(io);
    kiln::AddFrameStep(kiln::Phase::kImmediateUi, [this] { Frame(); });
  }

  ~Gui() { ImGui::DestroyContext(context_); }

  void AddPass(kiln::Owner owner, std::function<void()> pass) { passes_.push_back({owner, std::move(pass)}); }

  int triangles = 0;

 private:
  struct Pass {
    kiln::Owner owner;
    std::function<void()> run;
  };

  /// The letters of the debug tools: the common Chinese ones with the Latin, or the UI's own when the typeface is
  /// missing.
  static void AddFont(ImGuiIO& io) {
    const std::shared_ptr<kiln::AssetSource>& source = kiln::Resources::Source();
    const std::vector<std::string> files = source->PathsWithStem(std::string(kiln::Resources::kPrefix).append(kFont));
    if (!files.empty()) {
      const std::string bytes = source->Read(files.front());
      // The atlas frees the copy it is given.
      void* copy = IM_ALLOC(bytes.size());
      std::memcpy(copy, bytes.data(), bytes.size());
      ImFontConfig config;
      config.OversampleH = 1;
      config.PixelSnapH = true;
      io.Fonts->AddFontFromMemoryTTF(copy, static_cast<int>(bytes.size()), kFontPixels, &config,
                                     io.Fonts->GetGlyphRangesChineseSimplifiedCommon());
    } else {
      kiln::LogError("the built-in font \"{}\" is missing", kFont);
      io.Fonts->AddFontDefault();
    }
  }

  /// The font atlas, turned the right way up for a texture whose rows start at the bottom.
  void MakeFont(ImGuiIO& io) {
    AddFont(io);
    unsigned char* bytes = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&bytes, &width, &height);
    kiln::Pixels pixels(width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const unsigned char* p = bytes + (static_cast<size_t>(y) * width + x) * 4;
        pixels.At(x, height - 1 - y) = {p[0], p[1], p[2], p[3]};
      }
    }
    font_ = std::make_shared<kiln::Texture>(std::move(pixels));
    io.Fonts->SetTexID(font_.get());
  }

  void Frame() {
    std::erase_if(passes_, [](const Pass& pass) { return pass.owner.IsGone(); });
    if (passes_.empty()) return;
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    const float height = static_cast<float>(kiln::Screen::Height());
    io.DisplaySize = {static_cast<float>(kiln::Screen::Width()), height};
    io.DeltaTime = std::max(kiln::Time::UnscaledDelta(), kShortestFrame);
    const kiln::Vector2 pointer = kiln::Input::PointerPosition();
    io.MousePos = {pointer.x, height - pointer.y};
    io.MouseDown[0] = kiln::Input::IsPointerHeld();
    io.MouseWheelH = kiln::Input::Wheel().x;
    io.MouseWheel = kiln::Input::Wheel().y;

    ImGui::NewFrame();
    // A pass may add another, or destroy its owner.
    for (size_t i = 0; i < passes_.size(); ++i) {
      if (!passes_[i].owner.IsGone()) kiln::Guarded(passes_[i].run);
    }
    ImGui::Render();
    Draw(*ImGui::GetDrawData(), height);
  }

  void Draw(const ImDrawData& data, float height) {
    triangles = 0;
    kiln::Draw::Scope scope(nullptr);
    kiln::Draw::LoadPixelSpace(0, data.DisplaySize.x, height, 0);
    for (int list = 0; list < data.CmdListsCount; ++list) {
      const ImDrawList& commands = *data.CmdLists[list];
      vertices_.clear();
      for (const ImDrawVert& v : commands.VtxBuffer) {
        const auto channel = [&](int shift) { return static_cast<uint8_t>(v.col >> shift & 0xFF); };
        vertices_.push_back({{v.pos.x, v.pos.y, 0},
                             {v.uv.x, 1 - v.uv.y},
                             {channel(IM_COL32_R_SHIFT), channel(IM_COL32_G_SHIFT), channel(IM_COL32_B_SHIFT),
                              channel(IM_COL32_A_SHIFT)}});
      }
      for (const ImDrawCmd& command : commands.CmdBuffer) {
        if (command.UserCallback || command.ElemCount == 0) continue;
        const ImVec4& clip = command.ClipRect;
        kiln::DrawStyle style;
        style.texture = static_cast<const kiln::Texture*>(command.GetTexID());
        style.clip = kiln::PixelRect::From({clip.x, height - clip.w, clip.z - clip.x, clip.w - clip.y});
        indices_.assign(commands.IdxBuffer.Data + command.IdxOffset,
                        commands.IdxBuffer.Data + command.IdxOffset + command.ElemCount);
        for (uint32_t& index : indices_) index += command.VtxOffset;
        kiln::Draw::Triangles(style, vertices_, indices_);
        triangles += static_cast<int>(command.ElemCount / 3);
      }
    }
  }

  ImGuiContext* context_ = nullptr;
  std::shared_ptr<kiln::Texture> font_;
  std::vector<Pass> passes_;
  std::vector<kiln::Vertex> vertices_;
  std::vector<uint32_t> indices_;
};

}  // namespace

void DebugGui::AddPass(kiln::Owner owner, std::function<void()> pass) {
  kiln::Service<Gui>().AddPass(owner, std::move(pass));
}

int DebugGui::LastTriangleCount() {
  const Gui* gui = kiln::FindService<Gui>();
  return gui ? gui->triangles : 0;
}

}  // namespace plumwick
