/*
 * Loads a JSON list of entries, each tied to a frame number, and posts the messages of one frame
 * at a time. Load checks the entries and leaves them sorted by frame; Feed relies on that order to
 * find its frame by binary search.
 */
#include "app/scripted_input.h"

#include <nlohmann/json.hpp>

#include "bridge/actions.h"
#include "kiln/native/native.h"
#include "kiln/reflect/json.h"

namespace plumwick {

using namespace kiln;

namespace {

struct PhaseName {
  std::string_view name;
  TouchPhase phase;
};

constexpr PhaseName kPhases[] = {
    {"down", TouchPhase::kBegan}, {"move", TouchPhase::kMoved}, {"up", TouchPhase::kEnded}};

}  // namespace

ScriptedInput ScriptedInput::Load(const Path& file) try {
  const JsonReader strict([](const Json&, const Type&) -> Value { throw Error("an input file names no assets"); });
  std::vector<Entry> read;
  strict.Read(ParseJson(ReadFile(file)), TypeOf<std::vector<Entry>>(), &read);

  ScriptedInput input;
  for (size_t i = 0; i < read.size(); ++i) {
    const Entry& entry = read[i];
    if (entry.frame < 0) throw Error("entry {}: frame {} is before the first", i + 1, entry.frame);
    // The two flags are equal when both are given or neither is, so exactly one gets past this
    // line. Entries are counted from one in the errors.
    if (entry.touch.has_value() == entry.message.has_value()) {
      throw Error("entry {}: give either a touch or a message", i + 1);
    }
    Due due{.frame = entry.frame};
    if (entry.touch) {
      const auto* phase = std::ranges::find(kPhases, *entry.touch, &PhaseName::name);
      if (phase == std::end(kPhases))
        throw Error("entry {}: \"{}\" is no touch: down, move or up", i + 1, *entry.touch);
      throw Error("entry {}: this build takes no touches", i + 1);
      due.touch = Touch{entry.id, phase->phase, {entry.x, entry.y}};
    } else {
      due.message = *entry.message;
      due.text = entry.text;
    }
    input.entries_.push_back(std::move(due));
  }
  // Stable, so that entries of one frame keep their order in the file: frames 5, 2, 5 become 2,
  // then the first 5, then the second.
  std::ranges::stable_sort(input.entries_, {}, &Due::frame);
  return input;
} catch (const Error& mistake) {
  throw Error("{}: {}", file.string(), mistake.what());
}

void ScriptedInput::Feed(int frame) const {
  // With frames 2, 5, 5, asking for 5 starts at the second entry and covers both; asking for 3
  // lands there too, but the loop stops at once. Nothing is used up, so a repeated frame posts
  // again, and a frame never asked for is not made up later.
  const auto first = std::ranges::lower_bound(entries_, frame, {}, &Due::frame);
  for (auto due = first; due != entries_.end() && due->frame == frame; ++due) {
    // As the Android side sends them: by name, to the app's object, between frames.
    if (!due->touch) Native::PostMessage(kAppObjectName, due->message, due->text);
  }
}

// The quoted names are the keys of the JSON file, so changing one changes the file format.
void ScriptedInput::Entry::Describe(Class<Entry>& c) {
  c.Field("frame", &Entry::frame, kSaved)
      .Field("touch", &Entry::touch, kSaved)
      .Field("id", &Entry::id, kSaved)
      .Field("x", &Entry::x, kSaved)
      .Field("y", &Entry::y, kSaved)
      .Field("message", &Entry::message, kSaved)
      .Field("text", &Entry::text, kSaved);
}

KILN_CLASS_AS("ScriptedInputEntry", ScriptedInput::Entry);

}  // namespace plumwick
