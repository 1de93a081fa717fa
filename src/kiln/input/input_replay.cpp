/*
 * Plays a JSON list of steps, feeding touches to Input, sizes to Screen and messages to a handler.
 * Parse checks and sorts the steps, Start copies them into the one ReplayState, and Play, run as a
 * kMessages step, works through them by frame number. Play relies on Parse for valid touch names,
 * sizes of two numbers and ascending frames.
 */
#include "kiln/input/input_replay.h"

#include <map>

#include <nlohmann/json.hpp>
#include "kiln/graphics/screen.h"
#include "kiln/graphics/textures/pixels.h"
#include "kiln/input/input.h"
#include "kiln/object/engine.h"
#include "kiln/reflect/class.h"

#include "kiln/reflect/json.h"
#include "kiln/system/time.h"

namespace kiln {
namespace {

const std::map<std::string, TouchPhase, std::less<>> kTouchPhases = {
    {"down", TouchPhase::kBegan}, {"move", TouchPhase::kMoved}, {"up", TouchPhase::kEnded}};

struct ReplayState {
  ReplayState() {
    AddFrameStep(Phase::kMessages, [this] { Play(); });
  }

  void Play() {
    const int frame = Time::FrameCount();
    // Compares with <=, so steps whose frame number was passed over are still played, late but in
    // order.
    while (next < steps.size() && steps[next].frame <= frame) {
      // `next` moves on before the step is played, so a step that throws is not tried again.
      const InputReplay::Step& step = steps[next++];
      if (!step.touch.empty()) {
        Input::FeedTouch(step.id, kTouchPhases.find(step.touch)->second, {step.x, step.y});
      } else if (!step.size.empty()) {
        Screen::SetSize(step.size[0], step.size[1]);
      } else if (onMessage) {
        onMessage(step.message, step.text);
      }
    }
  }

  std::vector<InputReplay::Step> steps;
  size_t next = 0;
  InputReplay::MessageHandler onMessage;
};

Value RefuseAssets(const Json&, const Type&) { throw Error("an input file names no assets or objects"); }

}  // namespace

InputReplay InputReplay::Parse(std::string_view json) {
  InputReplay replay;
  JsonReader(RefuseAssets).Read(ParseJson(json), TypeOf<std::vector<Step>>(), &replay.steps_);
  for (size_t i = 0; i < replay.steps_.size(); ++i) {
    const Step& step = replay.steps_[i];
    // Counts entries from 1 in file order, which is why the sort has to come after the checks.
    const auto fail = [i](std::string_view why) { throw Error("input step {}: {}", i + 1, why); };
    if (step.frame < 1) fail("its frame must be 1 or more");
    // Adds three truth values: a step with both a touch and a size gives 2, an entry with none
    // gives 0, and both are refused.
    if (!step.touch.empty() + !step.message.empty() + !step.size.empty() != 1)
      fail("it needs one of a \"touch\", a \"message\" and a \"size\"");
    if (!step.touch.empty() && !kTouchPhases.contains(step.touch)) fail("a touch is \"down\", \"move\" or \"up\"");
    if (!std::isfinite(step.x) || !std::isfinite(step.y)) fail("its position is not a number");
    if (!step.size.empty()) {
      if (step.size.size() != 2) fail("a size is a width and a height, in pixels");
      // Catches the size error to throw it again with the step's number.
      try {
        Pixels::CheckSize(step.size[0], step.size[1]);
      } catch (const std::exception& failed) {
        fail(failed.what());
      }
    }
  }
  // Play stops at the first step that lies ahead, so frames must ascend. A stable sort keeps the
  // file's order within one frame.
  std::ranges::stable_sort(replay.steps_, {}, &Step::frame);
  return replay;
}

void InputReplay::Start(MessageHandler onMessage) const {
  ReplayState& state = Service<ReplayState>();
  state.steps = steps_;
  // Steps up to the present frame are skipped, not played in a burst: at frame 40, steps for 30,
  // 40 and 41 leave `next` at 2.
  state.next = 0;
  state.onMessage = std::move(onMessage);
  while (state.next < state.steps.size() && state.steps[state.next].frame <= Time::FrameCount()) ++state.next;
}

void InputReplay::Step::Describe(Class<Step>& c) {
  c.Field("frame", &Step::frame, kSaved)
      .Field("touch", &Step::touch, kSaved)
      .Field("id", &Step::id, kSaved)
      .Field("x", &Step::x, kSaved)
      .Field("y", &Step::y, kSaved)
      .Field("message", &Step::message, kSaved)
      .Field("text", &Step::text, kSaved)
      .Field("size", &Step::size, kSaved);
}

KILN_CLASS_AS("InputReplayStep", InputReplay::Step);

}  // namespace kiln
