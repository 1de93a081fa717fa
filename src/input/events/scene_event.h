#pragma once

#include <vector>

#include "kiln/kiln.h"

namespace plumwick {

/// A method that a scene names for an event to call on a component: by its name, with no argument.
struct SceneEventCall {
  kiln::Ref<kiln::Component> target;
  std::string method;

  static void Describe(kiln::Class<SceneEventCall>& c);
};

/// An event without arguments whose listeners a scene lists and code adds and removes. The scene's calls come first.
class SceneEvent {
 public:
  std::vector<SceneEventCall> calls;

  void AddListener(kiln::Action listener);
  /// Takes out the latest subscription of this listener; one never added changes nothing.
  void RemoveListener(const kiln::Action& listener);
  /// Takes out what code added; the scene's calls stay.
  void RemoveAllListeners();
  void Invoke();

  int ListenerCount() const { return listeners_.SubscriberCount(); }

  static void Describe(kiln::Class<SceneEvent>& c);

 private:
  kiln::Event<> listeners_;
};

}  // namespace plumwick
