/*
 * Turns the text of a shader file into passes of GLSL with render states, finds shaders by the
 * name declared inside their files, and compiles them on demand. Parser reads line by line and
 * fills a Shader, which it checks for completeness at the end. Find remembers its results weakly
 * and otherwise searches the mounted sources. ProgramFor joins a pass's stages to a prelude made
 * from the keywords and caches the outcome, failures included.
 */
#include "kiln/graphics/materials/shader.h"

#include <charconv>

#include "kiln/assets/asset_source.h"
#include "kiln/graphics/gl/program.h"
#include "kiln/system/log.h"
#include "kiln/system/text.h"

namespace kiln {
namespace {

constexpr std::string_view kExtension = ".shader";

// Matches without regard to case and casts the position in the table to E: "srcalpha" is at index
// 2 of kBlendNames and becomes BlendFactor::kSrcAlpha.
template <class E, size_t N>
std::optional<E> Named(std::string_view word, const std::string_view (&names)[N]) {
  for (size_t i = 0; i < N; ++i) {
    if (ToLower(word) == ToLower(names[i])) return static_cast<E>(i);
  }
  return std::nullopt;
}

// This table and the three after it must keep the order of their enums in render_state.h, since
// Named converts by position. A name inserted in one place alone would shift the meaning of those
// after it.
constexpr std::string_view kBlendNames[] = {"Zero",     "One",
                                            "SrcAlpha", "OneMinusSrcAlpha",
                                            "SrcColor", "OneMinusSrcColor",
                                            "DstAlpha", "OneMinusDstAlpha",
                                            "DstColor", "OneMinusDstColor"};
constexpr std::string_view kComparisonNames[] = {"Always", "Never",    "Less",         "LessEqual",
                                                 "Equal",  "NotEqual", "GreaterEqual", "Greater"};
constexpr std::string_view kStencilNames[] = {"Keep", "Zero", "Replace", "Increment", "Decrement", "Invert"};
constexpr std::string_view kCullNames[] = {"Off", "Back", "Front"};

/// Reads one file, line by line. A stage's text runs until the next line that is only a keyword.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  // The first word of a line decides what it is. Lines from "pass" onwards apply to the latest
  // pass, so the order of lines in the file matters.
  std::shared_ptr<Shader> Run() {
    auto shader = std::make_shared<Shader>();
    while (NextLine()) {
      // A comment starts at a word that begins with "//", so "a//b" is left whole. Stage text does
      // not come through here and keeps its comments for the GLSL compiler.
      const auto comment = std::find_if(words_.begin(), words_.end(), [](auto w) { return w.starts_with("//"); });
      words_.erase(comment, words_.end());
      if (words_.empty()) continue;
      const std::string_view keyword = words_[0];
      if (keyword == "shader") {
        // A name may hold spaces, as "PMShader/Fluid Wave" does: it is the rest of the line.
        if (words_.size() < 2) Fail("\"shader\" takes a name");
        // The words are views into one line, so the span from the start of the second to the end
        // of the last is contiguous and keeps the spacing between them. A trailing comment has
        // already been cut off.
        shader->shaderName = std::string(words_[1].data(), words_.back().data() + words_.back().size());
      } else if (keyword == "queue") {
        Expect(2);
        shader->queue = Integer(words_[1], 0, 5000);
      } else if (keyword == "number") {
        if (words_.size() < 3 || words_.size() > 6) Fail("a number takes a name and one to four values");
        Vector4 value(0);
        // Values fill x, y, z and w in turn and the rest stay 0: "number _Wave 1 0.5" gives (1,
        // 0.5, 0, 0).
        for (size_t i = 2; i < words_.size(); ++i) value[static_cast<int>(i - 2)] = Number(words_[i]);
        shader->defaultNumbers[std::string(words_[1])] = value;
      } else if (keyword == "texture") {
        Expect(3);
        static constexpr std::string_view kPlain[] = {"white", "black", "clear"};
        static constexpr Color kColors[] = {Color::White(), Color::Black(), Color::Clear()};
        // The index found in kPlain is used on kColors, so the two lists must stay in step.
        const auto plain = Named<int>(words_[2], kPlain);
        if (!plain) Fail("a texture is white, black or clear");
        shader->defaultTextures[std::string(words_[1])] = kColors[*plain];
      } else if (keyword == "pass") {
        Expect(1);
        shader->passes.emplace_back();
      } else if (keyword == "vertex" || keyword == "fragment") {
        Expect(1);
        // Asked before the stage is read, which moves on to later lines.
        Shader::Pass& pass = Pass(shader);
        (keyword == "vertex" ? pass.vertex : pass.fragment) = ReadStage();
      } else {
        // Any other word is taken for render state. It fails before the first "pass", and
        // ReadState rejects it if it is unknown there.
        ReadState(Pass(shader));
      }
    }
    // These faults show only once the whole text has been read, so they are thrown without a line
    // number.
    if (shader->shaderName.empty()) throw Error("a shader file begins with the line \"shader Name\"");
    if (shader->passes.empty()) throw Error("the shader \"{}\" has no pass", shader->shaderName);
    for (const Shader::Pass& pass : shader->passes) {
      if (pass.vertex.empty() || pass.fragment.empty()) {
        throw Error("each pass of the shader \"{}\" needs a vertex and a fragment stage", shader->shaderName);
      }
    }
    return shader;
  }

 private:
  // Moves to the next line and splits it into words, or hands out the current one again when
  // ReadStage has put it back. In that case line_, words_ and lineNumber_ are still those of that
  // line.
  bool NextLine() {
    if (isPending_) {
      isPending_ = false;
      return true;
    }
    if (rest_ >= text_.size()) return false;
    // A last line without a newline makes find return npos, which min turns into the end of the
    // text. rest_ then lands one past the size, hence the >= above.
    const size_t end = std::min(text_.find('\n', rest_), text_.size());
    line_ = text_.substr(rest_, end - rest_);
    rest_ = end + 1;
    ++lineNumber_;
    words_.clear();
    for (size_t at = 0; at < line_.size();) {
      while (at < line_.size() && std::isspace(static_cast<unsigned char>(line_[at]))) ++at;
      size_t wordEnd = at;
      while (wordEnd < line_.size() && !std::isspace(static_cast<unsigned char>(line_[wordEnd]))) ++wordEnd;
      // A carriage return counts as space, so files with Windows line ends give the same words.
      if (wordEnd > at) words_.push_back(line_.substr(at, wordEnd - at));
      at = wordEnd;
    }
    return true;
  }

  // Collects raw lines, blank ones included, until one holds just "pass", "vertex" or "fragment";
  // "vertex = p;" would not end the stage. Render state lines must therefore come before a pass's
  // first stage, since after it they would be taken for GLSL.
  std::string ReadStage() {
    static constexpr std::string_view kEnds[] = {"pass", "vertex", "fragment"};
    std::string stage;
    while (NextLine()) {
      if (words_.size() == 1 && Named<int>(words_[0], kEnds)) {
        // The line that ended the stage belongs to Run, which must see it again to act on it.
        isPending_ = true;
        break;
      }
      stage.append(line_).push_back('\n');
    }
    return stage;
  }

  // The reference points into the passes vector and holds until the next "pass" line adds to it.
  Shader::Pass& Pass(const std::shared_ptr<Shader>& shader) {
    if (shader->passes.empty()) Fail("\"{}\" belongs in a pass", std::string(words_[0]));
    return shader->passes.back();
  }

  void ReadState(Shader::Pass& pass) {
    RenderState& state = pass.state;
    const std::string_view keyword = words_[0];
    if (keyword == "blend") {
      if (words_.size() == 2 && words_[1] == "off") {
        // One and Zero make the drawn pixel replace what is in the target.
        state.source = state.sourceAlpha = BlendFactor::kOne;
        state.destination = state.destinationAlpha = BlendFactor::kZero;
        return;
      }
      if (words_.size() != 3 && words_.size() != 5) Fail("blend takes two factors or four");
      BlendFactor* factors[] = {&state.source, &state.destination, &state.sourceAlpha, &state.destinationAlpha};
      for (size_t i = 0; i < 4; ++i) {
        // With two factors, i from 0 to 3 reads words 1, 2, 1, 2, so alpha uses the same pair as
        // colour. With four it reads words 1 to 4.
        const std::string_view word = words_[words_.size() == 3 ? 1 + i % 2 : 1 + i];
        // A word in brackets names a material property, which Material::StateOf reads when the
        // state is asked for. An empty "[]" is too short for that and fails as an unknown factor.
        if (word.size() > 2 && word.front() == '[' && word.back() == ']') {
          pass.blendProperties[i] = word.substr(1, word.size() - 2);
        } else {
          *factors[i] = Word<BlendFactor>(word, kBlendNames, "blend factor");
        }
      }
    } else if (keyword == "cull") {
      Expect(2);
      state.cull = Word<CullMode>(words_[1], kCullNames, "cull mode");
    } else if (keyword == "depthTest") {
      Expect(2);
      state.depthTest = Word<Comparison>(words_[1], kComparisonNames, "comparison");
    } else if (keyword == "depthWrite" || keyword == "color") {
      Expect(2);
      if (words_[1] != "on" && words_[1] != "off") Fail("{} is on or off", std::string(keyword));
      (keyword == "color" ? state.writesColor : state.writesDepth) = words_[1] == "on";
    } else if (keyword == "stencil") {
      Expect(4);
      // The words are the comparison, the reference and the action, and each may be fixed or
      // bracketed: "stencil Equal [_Ref] Keep" takes just the reference from the material.
      for (size_t i = 0; i < 3; ++i) {
        const std::string_view word = words_[1 + i];
        if (word.size() > 2 && word.front() == '[' && word.back() == ']') {
          pass.stencilProperties[i] = word.substr(1, word.size() - 2);
        } else if (i == 0) {
          state.stencil.test = Word<Comparison>(word, kComparisonNames, "comparison");
        } else if (i == 1) {
          state.stencil.reference = static_cast<uint8_t>(Integer(word, 0, 255));
        } else {
          state.stencil.onPass = Word<StencilAction>(word, kStencilNames, "stencil action");
        }
      }
    } else {
      Fail("\"{}\" means nothing here", std::string(keyword));
    }
  }

  template <class E, size_t N>
  E Word(std::string_view word, const std::string_view (&names)[N], std::string_view kind) {
    const auto found = Named<E>(word, names);
    if (!found) Fail("\"{}\" is no {}", std::string(word), std::string(kind));
    return *found;
  }

  // The count includes the keyword itself, which the message leaves out: Expect(2) reports that it
  // takes 1.
  void Expect(size_t words) {
    if (words_.size() != words) Fail("\"{}\" takes {} words", std::string(words_[0]), words - 1);
  }

  int Integer(std::string_view word, int least, int most) {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be used up, so "12px" is refused. A value too large for int arrives as
    // an error and fails in the same way.
    if (error != std::errc() || end != word.data() + word.size() || value < least || value > most) {
      Fail("\"{}\" is no whole number from {} to {}", std::string(word), least, most);
    }
    return value;
  }

  float Number(std::string_view word) {
    float value = 0;
    // from_chars ignores the locale, so a decimal point reads the same on each system.
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) Fail("\"{}\" is no number", std::string(word));
    return value;
  }

  template <class... Args>
  [[noreturn]] void Fail(fmt::format_string<Args...> format, Args&&... args) {
    // The line is the one last read by NextLine, counted from 1.
    throw Error("line {}: {}", lineNumber_, fmt::format(format, std::forward<Args>(args)...));
  }

  // line_ and words_ are views into this text, which the parser does not own; it must outlive Run.
  // What goes into the Shader is copied.
  std::string_view text_;
  size_t rest_ = 0;
  int lineNumber_ = 0;
  std::string_view line_;
  std::vector<std::string_view> words_;
  bool isPending_ = false;
};

/// Which shader each name has led to, while somebody holds it.
struct ShaderIndex {
  // Weak, so that the index does not keep a shader loaded. An entry whose shader has gone is
  // replaced the next time Find loads it.
  std::map<std::string, std::weak_ptr<Shader>, std::less<>> byName;
};

std::shared_ptr<Asset> ImportShader(AssetFile& file) { return Shader::Parse(file.bytes); }

}  // namespace

std::shared_ptr<Shader> Shader::Parse(std::string_view text) { return Parser(text).Run(); }

// The name is matched exactly, and the first match in the order of the mounted sources wins. A
// name that is not found is not remembered, so asking again repeats the search and the log
// message.
std::shared_ptr<Shader> Shader::Find(std::string_view name) {
  ShaderIndex& index = Service<ShaderIndex>();
  const auto known = index.byName.find(name);
  if (known != index.byName.end()) {
    if (auto shader = known->second.lock()) return shader;
  }
  for (const std::shared_ptr<AssetSource>& source : MountedSources()) {
    for (const std::string& path : source->Paths()) {
      if (!ToLower(path).ends_with(kExtension)) continue;
      auto shader = source->TryLoad<Shader>(path);
      // The name stands inside the file, so each shader file on the way has to be loaded to
      // compare it; the path plays no part.
      if (shader && shader->shaderName == name) {
        index.byName[std::string(name)] = shader;
        return shader;
      }
    }
  }
  LogError("There is no shader \"{}\"", name);
  return nullptr;
}

gl::Program* Shader::ProgramFor(int pass, const ShaderKeywords& keywords) const {
  if (pass < 0 || pass >= static_cast<int>(passes.size())) return nullptr;
  // Keywords change the source through the prelude, so each set of them has its own programs, and
  // each new combination means another compilation.
  auto& programs = programs_[keywords];
  const auto made = programs.find(pass);
  if (made != programs.end()) return made->second.get();
  // The entry exists, still null, before compiling. If that throws, the null stays in the cache
  // and later calls return it without compiling or logging again.
  std::shared_ptr<gl::Program>& program = programs[pass];
  const std::vector<std::string> defines(keywords.begin(), keywords.end());
  try {
    program = std::make_shared<gl::Program>(gl::Program::VertexPrelude(defines) + passes[pass].vertex,
                                            gl::Program::FragmentPrelude(defines) + passes[pass].fragment);
  } catch (const Error& failure) {
    LogError("The shader \"{}\" draws nothing: pass {} {}", shaderName, pass, failure.what());
  }
  // The cache keeps ownership, so the pointer must not be deleted or kept beyond the life of the
  // shader.
  return program.get();
}

void Shader::Describe(Class<Shader>& c) {
  c.Static("Find", [](std::string name) { return Find(name); })
      .Names({"name"})
      .Property("shaderName", [](const Shader& s) { return s.shaderName; })
      .Property("renderQueue", [](const Shader& s) { return s.queue; })
      .Property("passCount", [](const Shader& s) { return static_cast<int>(s.passes.size()); });
}

KILN_CLASS(Shader);
KILN_IMPORTER(".shader", ImportShader);

}  // namespace kiln
