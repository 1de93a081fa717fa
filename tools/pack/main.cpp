/*
 * Turns the command line into one pack of one project. Failures, bad arguments included, become a
 * line on stderr and exit code 2.
 */
#include <CLI/CLI.hpp>
#include <csignal>

#include "kiln/object/engine.h"
#include "pack_writer.h"

namespace {

constexpr int kBadInput = 2;

}  // namespace

int main(int argc, char** argv) {
  std::string name, root;
  plumwick::PackOptions options;
  CLI::App command("Builds a pack from a project's assets.", "plumwick-pack");
  command.add_option("--name", name, "mainapp, or a game under Assets/Game")->required();
  command.add_option("--version", options.version, "The pack's version")->required();
  command.add_option("--project", root, "The folder that holds Assets")->required()->check(CLI::ExistingDirectory);
  command.add_option("--out", options.out, "The pack's folder")->required();
  command.add_flag("--compress", options.compress, "Also write each bundle's .7z form, for a server");

  // A file past the process's size limit is a failed write, which the pack survives, and not the end of the process.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    command.parse(argc, argv);
    // Made before the project, and so destroyed after it.
    const kiln::Engine engine({.resourceFolders = {kiln::ShareFolder() + "/resources"}, .isFixedStep = true});
    plumwick::Project project(root, name);
    plumwick::WritePack(project, options);
  } catch (const CLI::Success& request) {
    // Thrown for --help, which is no failure: exit prints the text and gives 0. CLI::Success is
    // itself a std::exception, so this handler must stand before the next.
    return command.exit(request);
  } catch (const std::exception& failure) {
    fmt::print(stderr, "plumwick-pack: {}\n", failure.what());
    return kBadInput;
  }
}
