/*
 * Parses the command line into PlayerOptions, then does one of three jobs: writes the Lua
 * annotations, writes a luacheck configuration, or runs the player and returns its exit code. The
 * writing jobs return before any player starts. Options that may be absent are first parsed into
 * plain locals and copied over only when given. Mistakes in the arguments and failures of any job
 * come out as exceptions, which the end of main turns into a message and an exit code.
 */
#include <CLI/CLI.hpp>
#include <limits>
#include <regex>

#include "app/lua_annotations.h"
#include "app/luacheck_globals.h"
#include "app/player.h"
#include "kiln/object/engine.h"
#include "kiln/system/error.h"
#include "kiln/system/files.h"

namespace {

// Returned for a faulty command line and for any standard exception that a job throws. It differs
// from the 1 that RunPlayer gives when the data folder cannot be used.
constexpr int kBadInput = 2;

/// $XDG_DATA_HOME/plumwick or $XDG_CACHE_HOME/plumwick, or their defaults below the home folder.
kiln::Path XdgFolder(const char* variable, const char* fallback) {
  // A variable that is set but empty counts as unset. Without HOME as well, the folder lies below
  // the current directory.
  if (const char* folder = std::getenv(variable); folder && *folder) return kiln::Path(folder) / "plumwick";
  const char* home = std::getenv("HOME");
  return kiln::Path(home ? home : ".") / fallback / "plumwick";
}

/// The longest side of a screen in pixels: beyond it, a framebuffer takes more memory than a device has for one.
constexpr int kLongestSide = 8192;

void ReadSize(const std::string& text, plumwick::PlayerOptions& options) {
  std::smatch parts;
  // The whole text must match, so signs, spaces and leading zeros are refused. At most five digits
  // a side keeps std::stoi from overflowing: 99999x720 gets through here and is then refused by
  // the limit on the longest side.
  if (!std::regex_match(text, parts, std::regex("([1-9][0-9]{0,4})x([1-9][0-9]{0,4})"))) {
    throw CLI::ValidationError("--size", "\"" + text + "\" is no size such as 1280x720");
  }
  options.width = std::stoi(parts[1]);
  options.height = std::stoi(parts[2]);
  if (options.width > kLongestSide || options.height > kLongestSide) {
    throw CLI::ValidationError("--size", fmt::format("\"{}\" has a side longer than {} pixels", text, kLongestSide));
  }
}

/// A long option written with one dash, such as -headless, would otherwise be read as the short options -h, -e, and so
/// on, and ask for the help.
void RefuseOneDash(const CLI::App& command, int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    // For -headless the name looked up is --headless, which exists, so the word is refused.
    // Two-character words such as -h pass, and so does a word like -5, as no option is called --5.
    // Option values are checked in the same way.
    if (word.size() > 2 && word[0] == '-' && word[1] != '-' && command.get_option_no_throw("-" + word)) {
      throw CLI::ValidationError(word, fmt::format("an option's name takes two dashes: -{}", word));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  plumwick::PlayerOptions options{.content = kiln::ShareFolder() + "/sample",
                                  .persistent = XdgFolder("XDG_DATA_HOME", ".local/share"),
                                  .cache = XdgFolder("XDG_CACHE_HOME", ".cache")};
  // An empty string after parsing means that the option was not given.
  std::string data, size, settings, device, input, screenshot, annotations;
  int frames = 0;

  CLI::App command("Plays the app: its main app, and the sub-games that it starts.", "plumwick");
  command.add_option("--content", options.content, "The shipped data: AssetBundle/<pack>/ and summary.json")
      ->check(CLI::ExistingDirectory);
  command.add_option("--data", data, "Where persistent/ and cache/ are kept");
  command.add_option("--settings", settings, "JSON laid over the settings, by their field names")
      ->check(CLI::ExistingFile);
  command.add_option("--device", device, "What the stand-in for the Android side answers")->check(CLI::ExistingFile);
  command.add_option("--size", size, "The screen in pixels, WxH");
  command.add_flag("--headless", options.isHeadless, "Opens no window");
  command.add_option("--frames", frames, "Ends after that many frames")
      ->check(CLI::Range(1, std::numeric_limits<int>::max()));
  command.add_option("--screenshot", screenshot, "Writes the last frame to this PNG file");
  command.add_flag("--fixed-step", options.isFixedStep, "Makes every frame 1/60 s long, and none wait");
  command.add_option("--seed", options.seed, "Seeds the random generator, for a run that plays the same every time");
  command.add_option("--input", input, "Touches and messages by frame, as JSON")->check(CLI::ExistingFile);
  command
      .add_option("--lua-annotations", annotations,
                  "Writes what scripts can call to this file, for a Lua language server, and plays nothing")
      ->check(CLI::Validator([](const std::string& file) { return file.empty() ? "needs a file name" : ""; }, "FILE"));

  std::string luacheckConfig;
  std::vector<std::string> declarations;
  command
      .add_option("--luacheck-config", luacheckConfig,
                  "Writes a luacheck configuration of what scripts can call to this file, and plays nothing")
      ->check(CLI::Validator([](const std::string& file) { return file.empty() ? "needs a file name" : ""; }, "FILE"));
  command
      .add_option("--lua-declarations", declarations,
                  "A project's own ---@meta files, whose globals --luacheck-config declares as well")
      ->check(CLI::ExistingFile)
      ->needs("--luacheck-config");

  try {
    // This has to run before parse, which would take the h of -headless as a request for help and
    // end there. It is inside the try so that its error is reported like any other parse error.
    RefuseOneDash(command, argc, argv);
    command.parse(argc, argv);
    // If both writing options are given, this one wins and no luacheck configuration is written.
    if (command.count("--lua-annotations")) {
      kiln::ReplaceFile(annotations, plumwick::LuaAnnotations());
      return 0;
    }
    if (command.count("--luacheck-config")) {
      plumwick::DeclaredGlobals globals;
      globals.Read(plumwick::LuaAnnotations());
      // A project's declarations are added to the host's in the same object, so a table named in
      // both ends up with the fields of both.
      for (const std::string& file : declarations) globals.Read(kiln::ReadFile(file));
      kiln::ReplaceFile(luacheckConfig, globals.Config());
      return 0;
    }
    if (!data.empty()) {
      // Replaces both default folders, whatever the XDG variables say.
      options.persistent = kiln::Path(data) / "persistent";
      options.cache = kiln::Path(data) / "cache";
    }
    if (!size.empty()) ReadSize(size, options);
    // The count decides, because RunPlayer takes an absent value as no limit, while a 0 passed on
    // would end the run before its first frame.
    if (command.count("--frames")) options.frames = frames;
    if (!settings.empty()) options.settings = settings;
    if (!device.empty()) options.device = device;
    if (!input.empty()) options.input = input;
    if (!screenshot.empty()) options.screenshot = screenshot;
    return plumwick::RunPlayer(options);
  } catch (const CLI::Success& request) {
    // CLI::Success, thrown for help, is itself a ParseError, so it must be caught first. Here exit
    // prints the help and gives 0.
    return command.exit(request);
  } catch (const CLI::ParseError& mistake) {
    fmt::print(stderr, "plumwick: {}\n", mistake.what());
    return kBadInput;
  } catch (const std::exception& failure) {
    fmt::print(stderr, "plumwick: {}\n", failure.what());
    return kBadInput;
  }
}
