/*
 * Collects raw touch, mouse, key and text feeds in a queue and turns them, once a frame, into the
 * snapshot that the getters read. The Feed functions append to `fed` and change nothing else;
 * Advance, run as a kInput step, clears what lasted one frame and then hands the feeds to Apply in
 * order. Apply answers true when a feed is used up and false when it must wait, and the first
 * false holds back that feed and all behind it. The mouse's primary button also passes through
 * ApplyTouch as the touch kMouseTouch. All of this shares one InputState without a lock, so feeds
 * and reads belong on the thread that runs the frame.
 */
#include "kiln/input/input.h"

#include <variant>
#include <vector>

#include "kiln/object/engine.h"
#include "kiln/reflect/class.h"
#include "kiln/system/service.h"

namespace kiln {
namespace {

// Sizes the key arrays, so kEnd must stay the last enumerator: a key placed after it would fall
// outside them.
constexpr int kKeyCount = static_cast<int>(Key::kEnd) + 1;
using Input::kMouseButtonCount;

struct TouchFed {
  int64_t id;
  TouchPhase phase;
  Vector2 position;
};
struct MouseMoved {
  Vector2 position;
};
struct MouseLeft {};
struct MouseButtonFed {
  int button;
  bool isDown;
};
struct WheelTurned {
  Vector2 notches;
};
struct KeyFed {
  Key key;
  bool isDown;
};
struct TextTyped {
  std::string text;
};
struct Cancelled {};

using Feed = std::variant<TouchFed, MouseMoved, MouseLeft, MouseButtonFed, WheelTurned, KeyFed, TextTyped, Cancelled>;

/// The platform id that the mouse's primary button has among the touches.
constexpr int64_t kMouseTouch = INT64_MIN;

struct InputState {
  InputState() {
    // The step keeps `this`, so the state must stay at its address for as long as frames run.
    AddFrameStep(Phase::kInput, [this] { Advance(); });
  }

  // What has been fed since the last input phase, oldest first.
  std::vector<Feed> fed;

  std::vector<Touch> touches;
  // Runs parallel to `touches`: both are pushed and erased together, and Find relies on equal
  // indices.
  std::vector<int64_t> platformIds;  ///< One for each touch.
  Vector2 pointerPosition;
  // Still set in the frame in which that touch ends, and cleared by the next Advance. The fingers
  // that remain do not inherit it.
  std::optional<int> primaryTouch;  ///< Its id.
  bool primaryWentDown = false;
  bool primaryWentUp = false;

  Vector2 mousePosition;
  bool isMousePresent = false;
  bool mouseHeld[kMouseButtonCount] = {};
  bool mouseWentDown[kMouseButtonCount] = {};
  bool mouseWentUp[kMouseButtonCount] = {};
  Vector2 wheel;

  bool keyHeld[kKeyCount] = {};
  bool keyWentDown[kKeyCount] = {};
  std::vector<Key> keyPresses;
  std::string typedText;

  void Advance();

 private:
  /// What may still change in the frame being made.
  struct Frame {
    // Platform ids of the touches that began or ended in this frame. Moves are not noted, since
    // many of them can be summed in one frame.
    std::vector<int64_t> changedTouches;
    bool changedMouse[kMouseButtonCount] = {};
    bool changedKeys[kKeyCount] = {};
    bool isBlocked = false;  ///< Something was put off, and what follows it must wait too.
  };

  bool Apply(const Feed& feed, Frame& frame);
  bool ApplyTouch(int64_t platformId, TouchPhase phase, Vector2 position, Frame& frame);
  bool ApplyCancel(Frame& frame);
  int FreeId() const;
  Touch* Find(int64_t platformId);
};

bool Changed(const std::vector<int64_t>& ids, int64_t id) { return std::ranges::find(ids, id) != ids.end(); }

void InputState::Advance() {
  // Touches that ended were left listed for one whole frame and go now. Walking backwards keeps
  // the indices still to be visited valid while erasing.
  for (size_t i = touches.size(); i-- > 0;) {
    if (!touches[i].IsOver()) continue;
    if (primaryTouch == touches[i].id) primaryTouch.reset();
    touches.erase(touches.begin() + static_cast<ptrdiff_t>(i));
    platformIds.erase(platformIds.begin() + static_cast<ptrdiff_t>(i));
  }
  // A touch that gets no feed in this frame rests, so phase and delta are reset before the queue
  // is read.
  for (Touch& touch : touches) {
    touch.phase = TouchPhase::kStationary;
    touch.delta = {};
  }
  primaryWentDown = primaryWentUp = false;
  std::ranges::fill(mouseWentDown, false);
  std::ranges::fill(mouseWentUp, false);
  std::ranges::fill(keyWentDown, false);
  keyPresses.clear();
  typedText.clear();
  wheel = {};

  // A feed that would change something a second time in this frame waits for the next, and so does all that follows
  // it, so that the order in which things happened is kept.
  Frame frame;
  // For example, down, up, down, up of one finger, fed at once, take four frames: the first up
  // waits because the touch began in this frame, and the second down waits until the ended touch
  // has left the list.
  std::vector<Feed> waiting;
  for (Feed& feed : fed) {
    if (frame.isBlocked || !Apply(feed, frame)) {
      frame.isBlocked = true;
      waiting.push_back(std::move(feed));
    }
  }
  fed = std::move(waiting);
}

bool InputState::Apply(const Feed& feed, Frame& frame) {
  struct Visitor {
    InputState& state;
    Frame& frame;

    bool operator()(const TouchFed& touch) const {
      return state.ApplyTouch(touch.id, touch.phase, touch.position, frame);
    }
    bool operator()(const MouseMoved& move) const {
      state.mousePosition = move.position;
      state.isMousePresent = true;
      // The answer can be dropped because ApplyTouch never puts off a move.
      if (state.Find(kMouseTouch)) state.ApplyTouch(kMouseTouch, TouchPhase::kMoved, move.position, frame);
      // While a finger is the primary pointer, the mouse moves without taking pointerPosition from
      // it.
      if (!state.primaryTouch) state.pointerPosition = move.position;
      return true;
    }
    bool operator()(const MouseLeft&) const {
      state.isMousePresent = false;
      return true;
    }
    bool operator()(const MouseButtonFed& press) const {
      // True discards the feed. False would put it back at the head of the queue in each frame and
      // block everything behind it for good.
      if (press.button < 0 || press.button >= kMouseButtonCount) return true;
      // This also swallows the real release that follows a cancel, which has already let go of the
      // button.
      if (press.isDown == state.mouseHeld[press.button]) return true;
      if (frame.changedMouse[press.button]) return false;
      if (press.button == 0) {
        const TouchPhase phase = press.isDown ? TouchPhase::kBegan : TouchPhase::kEnded;
        // The touch comes first: if it has to wait, no button state has changed yet, and the whole
        // feed can be applied again in the next frame. The position is the one left by the moves
        // queued before this press.
        if (!state.ApplyTouch(kMouseTouch, phase, state.mousePosition, frame)) return false;
      }
      frame.changedMouse[press.button] = true;
      state.mouseHeld[press.button] = press.isDown;
      (press.isDown ? state.mouseWentDown : state.mouseWentUp)[press.button] = true;
      return true;
    }
    bool operator()(const WheelTurned& turn) const {
      state.wheel += turn.notches;
      return true;
    }
    bool operator()(const KeyFed& keyFed) const {
      const int key = static_cast<int>(keyFed.key);
      if (key < 0 || key >= kKeyCount) return true;
      if (keyFed.isDown && state.keyHeld[key]) {
        // A repeat of a held key.
        if (!state.typedText.empty()) return false;
        // A repeat goes into keyPresses alone, so KeyWentDown stays true for the first press only.
        state.keyPresses.push_back(keyFed.key);
        return true;
      }
      if (keyFed.isDown == state.keyHeld[key]) return true;
      // A second change of the same key waits. A press also waits once text has been typed in this
      // frame, while a release may share the frame with text.
      if (frame.changedKeys[key] || (keyFed.isDown && !state.typedText.empty())) return false;
      frame.changedKeys[key] = true;
      state.keyHeld[key] = keyFed.isDown;
      if (keyFed.isDown) {
        state.keyWentDown[key] = true;
        state.keyPresses.push_back(keyFed.key);
      }
      return true;
    }
    bool operator()(const TextTyped& typed) const {
      // The other half of the rule that a frame has key presses or text: with kBackspace and then
      // "a" fed together, the key shows in this frame and the text in the next.
      if (!state.keyPresses.empty()) return false;
      state.typedText += typed.text;
      return true;
    }
    bool operator()(const Cancelled&) const { return state.ApplyCancel(frame); }
  };
  return std::visit(Visitor{*this, frame}, feed);
}

// Applies one touch feed, from a finger or from the mouse's button, and returns false if it must
// wait for the next frame. Moves and feeds for unknown touches always count as used up.
bool InputState::ApplyTouch(int64_t platformId, TouchPhase phase, Vector2 position, Frame& frame) {
  Touch* touch = Find(platformId);
  if (phase == TouchPhase::kBegan) {
    if (touch) {
      if (!touch->IsOver()) return true;  // already down
      return false;                       // ends in this frame: the new one starts in the next
    }
    if (Changed(frame.changedTouches, platformId)) return false;
    frame.changedTouches.push_back(platformId);
    // A touch that ended in this frame is still listed, so a finger that lands in the same frame
    // does not count as the first.
    const bool isFirst = touches.empty();
    touches.push_back({.id = FreeId(), .phase = phase, .position = position, .isMouse = platformId == kMouseTouch});
    platformIds.push_back(platformId);
    // A mouse press can become primary while fingers are down, provided that none of them is
    // primary.
    if (isFirst || (platformId == kMouseTouch && !primaryTouch)) {
      primaryTouch = touches.back().id;
      primaryWentDown = true;
      pointerPosition = position;
    }
    return true;
  }
  if (!touch || touch->IsOver()) return true;  // unknown: ignored
  if (phase == TouchPhase::kMoved || phase == TouchPhase::kStationary) {
    // Adds up over the frame: moves from x 10 to 12 and then to 15 leave a delta of 5.
    touch->delta += position - touch->position;
    touch->position = position;
    // A touch that began in this frame stays kBegan even if it moves, or its first phase would
    // never be seen.
    if (touch->phase == TouchPhase::kStationary) touch->phase = TouchPhase::kMoved;
  } else {
    // A touch that began in this frame must be seen down for a frame before it ends.
    if (Changed(frame.changedTouches, platformId)) return false;
    frame.changedTouches.push_back(platformId);
    touch->delta += position - touch->position;
    touch->position = position;
    touch->phase = phase;
    if (primaryTouch == touch->id) primaryWentUp = true;
  }
  if (primaryTouch == touch->id) pointerPosition = touch->position;
  return true;
}

bool InputState::ApplyCancel(Frame& frame) {
  // Waits for a frame in which no touch began or ended and no key changed. Otherwise a finger that
  // lands just before the cancel would go straight to kCancelled and its start would be lost.
  if (!frame.changedTouches.empty() || std::ranges::any_of(frame.changedKeys, std::identity())) return false;
  for (Touch& touch : touches) {
    if (touch.IsOver()) continue;
    touch.phase = TouchPhase::kCancelled;
    if (primaryTouch == touch.id) primaryWentUp = true;
  }
  for (int button = 0; button < kMouseButtonCount; ++button) {
    // Reports a release just for the buttons that were held. Keys have no such report; they simply
    // stop being held.
    if (std::exchange(mouseHeld[button], false)) mouseWentUp[button] = true;
  }
  std::ranges::fill(keyHeld, false);
  frame.isBlocked = true;  // nothing more in this frame, so that every end is seen
  return true;
}

int InputState::FreeId() const {
  // Takes the smallest number not in use, so with 0 and 2 listed the next touch is 1. An ended
  // touch keeps its id until Advance removes it.
  for (int id = 0;; ++id) {
    if (std::ranges::none_of(touches, [id](const Touch& touch) { return touch.id == id; })) return id;
  }
}

Touch* InputState::Find(int64_t platformId) {
  for (size_t i = 0; i < touches.size(); ++i) {
    if (platformIds[i] == platformId) return &touches[i];
  }
  return nullptr;
}

InputState& State() { return Service<InputState>(); }

void Push(Feed feed) { State().fed.push_back(std::move(feed)); }

// Throws for an index outside the list. The pointer leads into the state's own vector and must not
// be kept past the frame; the script binding returns a copy instead.
const Touch* GetTouch(int index) {
  const auto touches = Input::Touches();
  if (index < 0 || index >= static_cast<int>(touches.size())) {
    throw Error("there is no touch {} of {}", index, touches.size());
  }
  return &touches[index];
}

void DescribeTouch(Class<Touch>& c) {
  c.Field("id", &Touch::id, kReadOnly | kScript)
      .Field("phase", &Touch::phase, kReadOnly | kScript)
      .Field("position", &Touch::position, kReadOnly | kScript)
      .Field("delta", &Touch::delta, kReadOnly | kScript)
      .Field("isMouse", &Touch::isMouse, kReadOnly | kScript);
}

void DescribeInput(Namespace& c) {
  c.Summary(
       "Touches, the mouse and keys, as they were at the start of this frame; positions in screen pixels from the "
       "bottom left")
      .StaticProperty("touchCount", [] { return static_cast<int>(Input::Touches().size()); })
      .Static("GetTouch", [](int index) { return *GetTouch(index); })
      .Names({"index"})
      .StaticProperty("touches", [] { return std::vector<Touch>(Input::Touches().begin(), Input::Touches().end()); })
      .StaticProperty("pointerPosition", &Input::PointerPosition)
      .StaticProperty("mousePosition", &Input::MousePosition)
      .StaticProperty("isMousePresent", &Input::IsMousePresent)
      .StaticProperty("wheel", &Input::Wheel)
      .StaticProperty("typedText", [] { return Input::TypedText(); })
      .Static("PointerWentDown", &Input::PointerWentDown)
      .Static("IsPointerHeld", &Input::IsPointerHeld)
      .Static("PointerWentUp", &Input::PointerWentUp)
      .Static("MouseButtonWentDown", &Input::MouseButtonWentDown)
      .Names({"button"})
      .Static("IsMouseButtonHeld", &Input::IsMouseButtonHeld)
      .Names({"button"})
      .Static("MouseButtonWentUp", &Input::MouseButtonWentUp)
      .Names({"button"})
      .Static("KeyWentDown", &Input::KeyWentDown)
      .Names({"key"})
      .Static("IsKeyHeld", &Input::IsKeyHeld)
      .Names({"key"});
}

bool IsButton(int button) { return button >= 0 && button < kMouseButtonCount; }

}  // namespace

// A view of the live list. Feeding does not disturb it, but the next Advance may, so copy what has
// to last longer.
std::span<const Touch> Input::Touches() { return State().touches; }
bool Input::PointerWentDown() { return State().primaryWentDown; }

bool Input::IsPointerHeld() {
  const InputState& state = State();
  // False already in the frame of the release, although the touch is still listed and primary
  // then.
  return state.primaryTouch && !state.primaryWentUp;
}

bool Input::PointerWentUp() { return State().primaryWentUp; }
Vector2 Input::PointerPosition() { return State().pointerPosition; }
bool Input::IsMousePresent() { return State().isMousePresent; }
Vector2 Input::MousePosition() { return State().mousePosition; }
bool Input::MouseButtonWentDown(int button) { return IsButton(button) && State().mouseWentDown[button]; }
bool Input::IsMouseButtonHeld(int button) { return IsButton(button) && State().mouseHeld[button]; }
bool Input::MouseButtonWentUp(int button) { return IsButton(button) && State().mouseWentUp[button]; }
Vector2 Input::Wheel() { return State().wheel; }
bool Input::KeyWentDown(Key key) { return State().keyWentDown[static_cast<int>(key)]; }
bool Input::IsKeyHeld(Key key) { return State().keyHeld[static_cast<int>(key)]; }
std::span<const Key> Input::KeyPresses() { return State().keyPresses; }
const std::string& Input::TypedText() { return State().typedText; }

void Input::FeedTouch(int64_t id, TouchPhase phase, Vector2 position) {
  // A position that is not finite would spoil the next delta as well, being subtracted from it.
  // The mouse's reserved id is refused so that no finger can pass for the button.
  if (!IsFinite(position) || id == kMouseTouch) return;
  Push(TouchFed{id, phase, position});
}

void Input::FeedMouseMove(Vector2 position) {
  if (IsFinite(position)) Push(MouseMoved{position});
}

void Input::FeedMouseButton(int button, bool isDown) { Push(MouseButtonFed{button, isDown}); }
void Input::FeedMouseLeave() { Push(MouseLeft{}); }

void Input::FeedWheel(Vector2 notches) {
  if (IsFinite(notches)) Push(WheelTurned{notches});
}

void Input::FeedKey(Key key, bool isDown) { Push(KeyFed{key, isDown}); }

void Input::FeedText(std::string text) {
  // An empty text would still have to wait behind key presses and hold up the queue for nothing.
  if (!text.empty()) Push(TextTyped{std::move(text)});
}

void Input::FeedCancel() { Push(Cancelled{}); }

KILN_ENUM(TouchPhase, kBegan, kMoved, kStationary, kEnded, kCancelled);
KILN_ENUM(Key, kEscape, kEnter, kBackspace, kDelete, kTab, kSpace, kLeft, kRight, kUp, kDown, kHome, kEnd);
KILN_CLASS_WITH(Touch, &DescribeTouch);
KILN_NAMESPACE(Input, &DescribeInput);

}  // namespace kiln
