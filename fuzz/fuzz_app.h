#pragma once

#include <map>
#include <optional>

#include "kiln/assets/asset_source.h"
#include "kiln/object/engine.h"

namespace fuzz {

/// A fresh start of the app for one input, with fixed-step frames. Its files lie in a folder of this process that is
/// emptied for each input, and its built-in resources are those of the build. The log is quiet unless
/// PLUMWICK_FUZZ_LOG is set.
class App {
 public:
  App();
  App(const App&) = delete;
  ~App();

  /// A file in the app's scratch folder, holding `bytes`.
  kiln::Path Write(const kiln::Path& name, std::string_view bytes) const;
  const kiln::Path& Scratch() const { return scratch_; }

  void Step(int frames = 1);

  /// Steps, resting a little between frames, until `isDone` or a generous time has passed on the wall's clock.
  bool StepUntil(const std::function<bool()>& isDone);

 private:
  kiln::Path root_;
  kiln::Path scratch_;
  std::optional<kiln::Engine> engine_;
};

/// Files held in memory under their project paths, for the importers to read as they would a bundle's.
class MemorySource : public kiln::AssetSource {
 public:
  void Add(const std::string& path, std::string_view bytes);

 private:
  std::string ReadFile(const std::string& pathAsWritten) override;

  std::map<std::string, std::string> files_;
};

}  // namespace fuzz
