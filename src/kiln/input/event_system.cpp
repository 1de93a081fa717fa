/*
 * Once a frame, in the input phase, makes pointer and selection events out of what Input has
 * gathered and sends them to handlers on scene objects. One shared EventState holds the enabled
 * raycasters, the pointers by id and the selected object. Each pointer is cast into the scene,
 * then hovers, presses, moves and releases, in that order. Pointers that are gone are let go
 * afterwards, and the selected object is served last. The end of the file describes the event
 * types and EventSystem to scripts.
 */
#include "kiln/input/event_system.h"

#include <map>

#include "kiln/graphics/camera.h"
#include "kiln/graphics/screen.h"
#include "kiln/input/input.h"
#include "kiln/input/raycaster.h"
#include "kiln/object/engine.h"
#include "kiln/reflect/class.h"

namespace kiln {
namespace {

/// The drag threshold on a screen of kBaseDpi, and where the density is unknown.
constexpr float kBaseDragThreshold = 10;
constexpr float kBaseDpi = 160;

/// The pointers of the mouse's other two buttons.
constexpr int kMouseButtonPointers[Input::kMouseButtonCount] = {kMousePointer, kMousePointer - 1, kMousePointer - 2};

// Indexed by the button numbers that Input is fed: 0 left, 1 right, 2 middle. kMouseButtonPointers
// runs in the same order.
constexpr PointerButton kButtons[Input::kMouseButtonCount] = {PointerButton::kPrimary, PointerButton::kSecondary,
                                                              PointerButton::kMiddle};

/// What a pointer is doing in this frame.
struct PointerInput {
  int id;
  PointerButton button;
  Vector2 position;
  bool wentDown;
  bool isHeld;
  bool wentUp;
  bool isCancelled;  ///< Taken away, as when the app loses the screen: it ends but clicks nothing.
  bool hovers;       ///< Whether it enters and exits without being held, as a mouse does.
};

// What is remembered of a pointer from one frame to the next. Its event is a single record,
// overwritten each frame, so a handler that holds on to it sees later values.
struct Pointer {
  std::shared_ptr<PointerEvent> event = std::make_shared<PointerEvent>();
  std::vector<Ref<SceneObject>> entered;  ///< From the object under it upwards.
  // The object that handled clicks at the press; a click needs the release to find the same one.
  Ref<SceneObject> clickTarget;
  bool hasHit = false;
  bool isDown = false;
  // Cleared at the start of Process and set by Serve; a pointer left unmarked is removed.
  bool wasSeen = false;
};

// The first thing that differs decides. With equal cameras, a hit on layer 1 at distance 50 comes
// before one on layer 0 at distance 2. Cameras of equal depth fall through to the layers.
bool IsInFront(const PointerHit& a, const PointerHit& b) {
  // Overlays are in front of any camera; later cameras in front of earlier ones.
  const bool aOverlay = !a.camera, bOverlay = !b.camera;
  if (aOverlay != bOverlay) return aOverlay;
  // Here both are overlays or neither is, so testing one is enough before both cameras are read.
  if (!aOverlay && a.camera->depth != b.camera->depth) return a.camera->depth > b.camera->depth;
  if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
  if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
  return a.distance < b.distance;
}

// The constructor adds the frame step, so no events are made before State() is first called. The
// step captures this, so the object must stay where it was made.
struct EventState {
  EventState() {
    Input::Touches();  // so that input is read before its events are made
    AddFrameStep(Phase::kInput, [this] { Process(); });
  }

  void Process();
  void Serve(const PointerInput& input);
  void Hover(Pointer& pointer, Ref<SceneObject> target);
  void Press(Pointer& pointer, Ref<SceneObject> target);
  void Move(Pointer& pointer);
  void Release(Pointer& pointer, Ref<SceneObject> target);
  void ServeSelected();
  std::vector<PointerInput> ReadPointers() const;

  std::vector<Ref<Raycaster>> raycasters;
  std::map<int, Pointer> pointers;
  Ref<SceneObject> selected;
};

EventState& State() { return Service<EventState>(); }

// Lists the touches first, then the mouse's buttons. A touch made by the mouse already has the id
// of the primary button, so that button is skipped meanwhile; otherwise two inputs would share one
// Pointer.
std::vector<PointerInput> EventState::ReadPointers() const {
  std::vector<PointerInput> inputs;
  bool mouseIsTouching = false;
  for (const Touch& touch : Input::Touches()) {
    mouseIsTouching |= touch.isMouse;
    inputs.push_back({.id = EventSystem::PointerIdOf(touch),
                      .button = PointerButton::kPrimary,
                      .position = touch.position,
                      .wentDown = touch.phase == TouchPhase::kBegan,
                      .isHeld = !touch.IsOver(),
                      .wentUp = touch.IsOver(),
                      .isCancelled = touch.phase == TouchPhase::kCancelled,
                      .hovers = touch.isMouse});
  }
  const bool mouseCounts = Input::IsMousePresent() || mouseIsTouching;
  for (int button = mouseIsTouching ? 1 : 0; button < Input::kMouseButtonCount && mouseCounts; ++button) {
    // The primary button, when the mouse is not touching, is a pointer that only hovers.
    const bool isPrimary = button == 0;
    inputs.push_back({.id = kMouseButtonPointers[button],
                      .button = kButtons[button],
                      .position = Input::MousePosition(),
                      .wentDown = !isPrimary && Input::MouseButtonWentDown(button),
                      .isHeld = !isPrimary && Input::IsMouseButtonHeld(button),
                      .wentUp = !isPrimary && Input::MouseButtonWentUp(button),
                      .isCancelled = false,
                      .hovers = isPrimary});
  }
  return inputs;
}

void EventState::Process() {
  std::erase_if(raycasters, [](const Ref<Raycaster>& raycaster) { return !raycaster; });
  for (auto& [id, pointer] : pointers) pointer.wasSeen = false;
  for (const PointerInput& input : ReadPointers()) Serve(input);

  // A pointer that is no more, as a mouse that left or a finger lifted last frame, leaves what it was over.
  for (auto it = pointers.begin(); it != pointers.end();) {
    Pointer& pointer = it->second;
    if (pointer.wasSeen) {
      ++it;
      continue;
    }
    // It vanished while held: releasing over nothing ends the press and any drag, but finds no
    // object to click or drop on.
    if (pointer.isDown) Release(pointer, nullptr);
    Hover(pointer, nullptr);
    it = pointers.erase(it);
  }
  ServeSelected();
}

void EventState::Serve(const PointerInput& input) {
  const auto [place, isNew] = pointers.try_emplace(input.id);
  Pointer& pointer = place->second;
  pointer.wasSeen = true;
  PointerEvent& event = *pointer.event;
  event.pointerId = input.id;
  event.button = input.button;
  // A new pointer has no earlier position, so its first delta is zero and not a jump from the
  // origin.
  event.delta = isNew ? Vector2() : input.position - event.position;
  event.position = input.position;
  // The mouse's other buttons share its position but do not hover, so one turn of the wheel is not
  // sent once for each button.
  event.scrollDelta = input.hovers ? Input::Wheel() : Vector2();

  const std::vector<PointerHit> hits = EventSystem::RaycastAll(input.position);
  pointer.hasHit = !hits.empty();
  event.hit = hits.empty() ? PointerHit() : hits.front();
  const Ref<SceneObject> target = event.hit.object;

  // An idle secondary or middle button enters nothing; once held, it enters and exits as a pointer
  // of its own.
  if (input.hovers || input.isHeld || input.wentUp) Hover(pointer, target);
  // Press, move and release are separate tests, not alternatives, so that a button which goes down
  // and up within one frame still gives both.
  if (input.wentDown) Press(pointer, target);
  if (pointer.isDown) Move(pointer);
  if (input.wentUp && pointer.isDown) {
    if (input.isCancelled) event.isEligibleForClick = false;
    Release(pointer, input.isCancelled ? nullptr : target);
  }
  if (!input.hovers && input.wentUp) Hover(pointer, nullptr);  // a finger leaves when it is lifted

  if (event.scrollDelta != Vector2()) {
    EventSystem::Send(EventSystem::FindHandler<ScrollHandler>(target), &ScrollHandler::OnScroll, event);
  }
}

// Exits go to what the pointer leaves, innermost first; enters to what it comes over, outermost first.
void EventState::Hover(Pointer& pointer, Ref<SceneObject> target) {
  // Moving from one button to another in the same panel sends an exit to the first and an enter to
  // the second; the panel is on both paths and hears nothing. Without a target the path is empty,
  // so the pointer leaves all it had entered.
  std::vector<Ref<SceneObject>> now;
  for (Ref<Transform> at = target ? &target->GetTransform() : nullptr; at; at = at->Parent()) {
    now.push_back(at->Object());
  }
  const auto has = [](const std::vector<Ref<SceneObject>>& path, const Ref<SceneObject>& object) {
    return std::ranges::find(path, object) != path.end();
  };
  // The new path is stored before anything is sent, and the loops read local copies that no
  // handler can change.
  const std::vector<Ref<SceneObject>> before = std::exchange(pointer.entered, now);
  for (const Ref<SceneObject>& object : before) {
    if (!has(now, object)) EventSystem::Send(object, &PointerExitHandler::OnPointerExit, *pointer.event);
  }
  for (auto it = now.rbegin(); it != now.rend(); ++it) {
    if (!has(before, *it)) EventSystem::Send(*it, &PointerEnterHandler::OnPointerEnter, *pointer.event);
  }
}

void EventState::Press(Pointer& pointer, Ref<SceneObject> target) {
  PointerEvent& event = *pointer.event;
  pointer.isDown = true;
  event.pressPosition = event.position;
  event.pressHit = event.hit;
  event.delta = {};
  event.isDragging = false;
  event.isEligibleForClick = true;
  // Set afresh for each press. A handler may clear it in OnPointerDown or
  // OnInitializePotentialDrag, and Move then begins the drag at the first movement.
  event.usesDragThreshold = true;

  const Ref<SceneObject> selectable = EventSystem::FindHandler<SelectHandler>(target);
  // Pressing the selected object again does not deselect and reselect it; pressing where nothing
  // can be selected clears the selection.
  if (selectable != selected) EventSystem::Select(selectable);

  pointer.clickTarget = EventSystem::FindHandler<PointerClickHandler>(target);
  Ref<SceneObject> pressed = EventSystem::FindHandler<PointerDownHandler>(target);
  if (!pressed) pressed = pointer.clickTarget;
  // Set before the send, so that the handler can already read it from the event.
  event.pressed = pressed;
  EventSystem::Send(pressed, &PointerDownHandler::OnPointerDown, event);

  // Searched for separately from the press, so the two may differ: a button in a scrolling list
  // takes the press while the list takes the drag.
  event.dragged = EventSystem::FindHandler<DragHandler>(target);
  EventSystem::Send(event.dragged, &InitializePotentialDragHandler::OnInitializePotentialDrag, event);
}

void EventState::Move(Pointer& pointer) {
  PointerEvent& event = *pointer.event;
  if (!event.dragged) return;
  if (!event.isDragging) {
    // With a threshold of 10 and a press at (100, 100), a pointer at (106, 107) is about 9.2 away
    // and waits; at (106, 108) it is exactly 10 away and the drag begins.
    const bool isFarEnough = glm::distance(event.position, event.pressPosition) >= EventSystem::DragThreshold();
    if (event.usesDragThreshold && !isFarEnough) return;
    if (!event.usesDragThreshold && event.position == event.pressPosition) return;
    event.isDragging = true;
    EventSystem::Send(event.dragged, &BeginDragHandler::OnBeginDrag, event);
    // An object that took both the press and the drag keeps its press, and is still clicked if
    // released over itself after dragging.
    if (event.pressed != event.dragged) {
      // Whoever took the press lets go of it, and gets no click.
      EventSystem::Send(event.pressed, &PointerUpHandler::OnPointerUp, event);
      event.isEligibleForClick = false;
      // Cleared so that Release does not send a second up.
      event.pressed = nullptr;
      pointer.clickTarget = nullptr;
    }
  }
  // In the frame that begins a drag this follows at once, with that frame's delta alone and not
  // the whole way since the press.
  if (event.delta != Vector2()) EventSystem::Send(event.dragged, &DragHandler::OnDrag, event);
}

// Sends up, click, drop and end of drag, in that order.
void EventState::Release(Pointer& pointer, Ref<SceneObject> target) {
  PointerEvent& event = *pointer.event;
  pointer.isDown = false;
  EventSystem::Send(event.pressed, &PointerUpHandler::OnPointerUp, event);
  const Ref<SceneObject> clickTarget = std::exchange(pointer.clickTarget, nullptr);
  // What must match is the click handler found, not the object hit: a press on a button's label
  // and a release on its icon still click the button.
  if (event.isEligibleForClick && clickTarget && clickTarget == EventSystem::FindHandler<PointerClickHandler>(target)) {
    EventSystem::Send(clickTarget, &PointerClickHandler::OnPointerClick, event);
  }
  if (event.isDragging) {
    EventSystem::Send(EventSystem::FindHandler<DropHandler>(target), &DropHandler::OnDrop, event);
    EventSystem::Send(event.dragged, &EndDragHandler::OnEndDrag, event);
  }
  // The event outlives the press, so what belonged to the press is cleared, but only after the
  // last handler has read it.
  event.isDragging = false;
  event.isEligibleForClick = false;
  event.pressed = nullptr;
  event.dragged = nullptr;
}

void EventState::ServeSelected() {
  if (!selected) return;
  const auto base = std::make_shared<UiEvent>();
  EventSystem::Send(selected, &UpdateSelectedHandler::OnUpdateSelected, *base);

  struct Arrow {
    Key key;
    MoveDirection direction;
    Vector2 vector;
  };
  static constexpr Arrow kArrows[] = {{Key::kLeft, MoveDirection::kLeft, {-1, 0}},
                                      {Key::kRight, MoveDirection::kRight, {1, 0}},
                                      {Key::kUp, MoveDirection::kUp, {0, 1}},
                                      {Key::kDown, MoveDirection::kDown, {0, -1}}};
  // The selection is read anew for each send: if a handler selects another object, the remaining
  // keys of this frame go to that one.
  for (const Key key : Input::KeyPresses()) {
    if (key == Key::kEnter) EventSystem::Send(selected, &SubmitHandler::OnSubmit, *base);
    if (key == Key::kEscape) EventSystem::Send(selected, &CancelHandler::OnCancel, *base);
    for (const Arrow& arrow : kArrows) {
      if (key != arrow.key) continue;
      const auto move = std::make_shared<MoveEvent>();
      move->direction = arrow.direction;
      move->vector = arrow.vector;
      EventSystem::Send(selected, &MoveHandler::OnMove, *move);
    }
  }
}

}  // namespace

void Raycaster::OnEnable() {
  std::vector<Ref<Raycaster>>& raycasters = State().raycasters;
  // A raycaster listed twice would add its hits twice.
  if (std::ranges::find(raycasters, Ref<Raycaster>(this)) == raycasters.end()) raycasters.push_back(this);
}

void Raycaster::OnDisable() {
  // Unlike State(), this may find nothing, and then there is no list to leave.
  if (EventState* state = FindService<EventState>()) std::erase(state->raycasters, Ref<Raycaster>(this));
}

void Raycaster::Describe(Class<Raycaster>&) {}

// Answers from the raycast made when the pointer was last served, without casting again. An id
// that is not known, such as that of a finger already removed, gives false.
bool EventSystem::IsPointerOverObject(int pointerId) {
  const auto& pointers = State().pointers;
  const auto found = pointers.find(pointerId);
  return found != pointers.end() && found->second.hasHit;
}

// The mouse keeps one id, and so one Pointer with all it has entered, as it passes between
// hovering and pressing.
int EventSystem::PointerIdOf(const Touch& touch) { return touch.isMouse ? kMousePointer : touch.id; }

std::vector<PointerHit> EventSystem::RaycastAll(const Vector2& screenPoint) {
  std::vector<PointerHit> hits;
  // Walks a copy, since a Raycast that enables or disables a raycaster changes the list.
  for (const Ref<Raycaster>& raycaster : std::vector(State().raycasters)) {
    if (!raycaster || !raycaster->IsActiveAndEnabled()) continue;
    Guarded([&] { raycaster->Raycast(screenPoint, hits); });
  }
  // A hit without an object has nobody to send events to, and must not end up in front as the
  // target.
  std::erase_if(hits, [](const PointerHit& hit) { return !hit.object; });
  // Being stable, the sort leaves hits that tie in the order in which their raycasters were
  // enabled.
  std::ranges::stable_sort(hits, IsInFront);
  return hits;
}

Ref<SceneObject> EventSystem::Selected() { return State().selected; }

void EventSystem::Select(Ref<SceneObject> object) {
  EventState& state = State();
  const auto base = std::make_shared<UiEvent>();
  // The selection is null while OnDeselect runs, so a Select made from there has nothing to
  // deselect. If A is selected and Select(B) makes A choose C, then C is selected and B is
  // dropped.
  if (const Ref<SceneObject> was = std::exchange(state.selected, nullptr)) {
    Send(was, &DeselectHandler::OnDeselect, *base);
  }
  if (state.selected) return;  // a deselected object chose another
  // Stored before the send, so that Selected() already gives the new object inside OnSelect.
  state.selected = object;
  Send(object, &SelectHandler::OnSelect, *base);
}

// Grows with the density, so that a finger travels about the same length on any dense screen: 320
// dpi gives 10 * 320 / 160 = 20 pixels, while 96 dpi keeps 10.
float EventSystem::DragThreshold() {
  const float dpi = Screen::Dpi();
  return dpi > kBaseDpi ? kBaseDragThreshold * dpi / kBaseDpi : kBaseDragThreshold;
}

namespace {

// A script may leave out pointerId and then asks about the mouse. Setting selected goes through
// Select and so sends its events; dragThreshold has no setter.
void DescribeEventSystem(Namespace& c) {
  c.Static("IsPointerOverObject", &EventSystem::IsPointerOverObject)
      .Names({"pointerId"})
      .Defaults(kMousePointer)
      .Static("RaycastAll", &EventSystem::RaycastAll)
      .Names({"screenPoint"})
      .StaticProperty("selected", &EventSystem::Selected, &EventSystem::Select)
      .StaticProperty("dragThreshold", &EventSystem::DragThreshold);
}

}  // namespace

void PointerHit::Describe(Class<PointerHit>& c) {
  c.Field("object", &PointerHit::object)
      .Field("camera", &PointerHit::camera)
      .Field("worldPosition", &PointerHit::worldPosition)
      .Field("worldNormal", &PointerHit::worldNormal)
      .Field("sortingLayer", &PointerHit::sortingLayer)
      .Field("sortingOrder", &PointerHit::sortingOrder)
      .Field("distance", &PointerHit::distance);
}

// Scripts make records of their own to call handlers with, as a relay does.
void UiEvent::Describe(Class<UiEvent>& c) { c.Constructor<>(); }

void MoveEvent::Describe(Class<MoveEvent>& c) {
  c.Base<UiEvent>().Constructor<>().Field("direction", &MoveEvent::direction).Field("vector", &MoveEvent::vector);
}

// pressCamera is worked out by PressCamera and has no setter, unlike the plain fields before it.
void PointerEvent::Describe(Class<PointerEvent>& c) {
  c.Base<UiEvent>()
      .Constructor<>()
      .Field("pointerId", &PointerEvent::pointerId)
      .Field("button", &PointerEvent::button)
      .Field("position", &PointerEvent::position)
      .Field("delta", &PointerEvent::delta)
      .Field("pressPosition", &PointerEvent::pressPosition)
      .Field("scrollDelta", &PointerEvent::scrollDelta)
      .Field("hit", &PointerEvent::hit)
      .Field("pressHit", &PointerEvent::pressHit)
      .Field("pressed", &PointerEvent::pressed)
      .Field("dragged", &PointerEvent::dragged)
      .Field("isDragging", &PointerEvent::isDragging)
      .Field("isEligibleForClick", &PointerEvent::isEligibleForClick)
      .Field("usesDragThreshold", &PointerEvent::usesDragThreshold)
      .Property("pressCamera", &PointerEvent::PressCamera);
}

KILN_ENUM(PointerButton, kPrimary, kSecondary, kMiddle);
KILN_ENUM(MoveDirection, kLeft, kUp, kRight, kDown, kNone);
// Each class named here has its Describe above; a new field has to be added there for scripts to
// see it.
KILN_CLASS(PointerHit);
KILN_CLASS(UiEvent);
KILN_CLASS(MoveEvent);
KILN_CLASS(PointerEvent);
KILN_CLASS(Raycaster);
KILN_NAMESPACE(EventSystem, &DescribeEventSystem);

}  // namespace kiln
