#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kiln/kiln.h"
#include "kiln/object/engine.h"
#include "kiln/script/lua_environment.h"
#include "support/temp_folder.h"

namespace test {

/// A fresh Engine with fixed-step frames, whose files lie in `folder`: shipped/, persistent/, cache/, and resources/,
/// which is laid over the built-in resources when they are first used.
///
/// The test fails if an error or an exception is logged that it has not taken. Set PLUMWICK_TEST_LOG to see the log.
class EngineTest : public testing::Test {
 protected:
  EngineTest();
  ~EngineTest() override;

  /// Quits the app and starts it again on the same files, with `options` as they are now.
  void Restart();

  /// Quits the app.
  void Stop();

  void Step(int frames = 1);

  /// Steps through that much game time.
  void Advance(double seconds);

  /// Steps until `isDone`, for work on other threads. False after a generous time on the wall's clock. Game time
  /// stands still unless `frameSeconds` says otherwise, so a slow machine trips no time-out.
  [[nodiscard]] bool StepUntil(const std::function<bool()>& isDone, double frameSeconds = 0);

  /// Instantiates a template written in place.
  kiln::Ref<kiln::SceneObject> Spawn(std::string_view json, kiln::Ref<kiln::Transform> parent = nullptr);

  /// The errors and exceptions logged since they were last taken.
  std::vector<std::string> TakeErrors();

  /// Every message logged so far.
  const std::vector<std::string>& Logged() const { return logged_; }

  /// An environment of the test's own.
  kiln::LuaEnvironment& Lua();

  /// Runs a chunk in it, and gives its results through tostring, joined by commas.
  std::string Eval(std::string_view source);

  /// The message with which a chunk fails; empty if it does not.
  std::string ErrorOf(std::string_view source);

  TempFolder folder;
  kiln::EngineOptions options;
  std::optional<kiln::Engine> engine;

 private:
  std::optional<kiln::LuaEnvironment> lua_;
  std::vector<std::string> logged_;
  std::vector<std::string> errors_;
};

}  // namespace test
