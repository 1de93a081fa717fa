#include <filesystem>
#include <regex>
#include <set>

#include "kiln/system/files.h"
#include "kiln/system/text.h"
#include "support/engine_test.h"

namespace {

using namespace testing;
namespace fs = std::filesystem;

const fs::path kDocs = DOCS;
const fs::path kReadme = kDocs.parent_path() / "README.md";

/// A heading's anchor as a Markdown renderer makes it: lower case, punctuation dropped, spaces as hyphens.
std::string Anchor(std::string_view heading) {
  std::string anchor;
  for (const char c : heading) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') {
      anchor += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (c == ' ') {
      anchor += '-';
    }
  }
  return anchor;
}

std::set<std::string> AnchorsOf(const fs::path& page) {
  std::set<std::string> anchors;
  for (const std::string& line : kiln::Split(kiln::ReadFile(page), "\n")) {
    const size_t hashes = line.find_first_not_of('#');
    if (hashes > 0 && hashes != std::string::npos && line[hashes] == ' ')
      anchors.insert(Anchor(line.substr(hashes + 1)));
  }
  return anchors;
}

/// The local targets of a page's links and pictures, each as a file and an anchor ("" for none).
std::vector<std::pair<fs::path, std::string>> LinksOf(const fs::path& page) {
  static const std::regex kLink(R"(\]\(([^)\s]+)\))");
  std::vector<std::pair<fs::path, std::string>> links;
  const std::string text = kiln::ReadFile(page);
  for (auto match = std::sregex_iterator(text.begin(), text.end(), kLink); match != std::sregex_iterator(); ++match) {
    const std::string target = (*match)[1];
    if (target.find("://") != std::string::npos) continue;
    const size_t hash = target.find('#');
    const std::string file = target.substr(0, hash);
    links.emplace_back(file.empty() ? page : (page.parent_path() / file).lexically_normal(),
                       hash == std::string::npos ? "" : target.substr(hash + 1));
  }
  return links;
}

// Every link of the README and of docs/ leads to a file that exists, and to a heading that it has.
TEST(Documents, LinkOnlyToWhatExists) {
  std::vector<fs::path> pages = {kReadme};
  for (const auto& entry : fs::directory_iterator(kDocs)) {
    if (entry.path().extension() == ".md") pages.push_back(entry.path());
  }
  for (const fs::path& page : pages) {
    for (const auto& [file, anchor] : LinksOf(page)) {
      if (!fs::exists(file)) {
        ADD_FAILURE() << page.filename() << " links to " << file << ", which does not exist";
      } else if (!anchor.empty() && !AnchorsOf(file).contains(anchor)) {
        ADD_FAILURE() << page.filename() << " links to #" << anchor << " of " << file.filename() << ", which has none";
      }
    }
  }
}

// A newcomer reaches every page of docs/ from the README, or from the architecture page that it links to.
TEST(Documents, AreAllReachableFromTheReadme) {
  std::set<fs::path> reached;
  for (const fs::path& start : {kReadme, kDocs / "architecture.md"}) {
    for (const auto& [file, anchor] : LinksOf(start)) reached.insert(file);
  }
  EXPECT_TRUE(reached.contains(kDocs / "architecture.md"));
  for (const auto& entry : fs::directory_iterator(kDocs)) {
    if (entry.path().extension() != ".md") continue;
    EXPECT_TRUE(reached.contains(entry.path().lexically_normal()))
        << entry.path().filename() << " is linked from neither the README nor architecture.md";
  }
}

}  // namespace
