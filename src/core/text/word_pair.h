#pragma once

#include <string>

namespace plumwick {

/// One entry of the text table.
struct WordPair {
  std::string key;
  std::string en;
  std::string zh;
};

}  // namespace plumwick
