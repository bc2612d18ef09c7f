// The program's entry point. The command line arrives as UTF-8 words on this host.
#include <string>
#include <vector>

#include "src/entry.h"

int main(int argc, char** argv) {
  std::vector<std::string> words;
  words.reserve(size_t(argc));
  for (int i = 0; i < argc; ++i) words.emplace_back(argv[i] ? argv[i] : "");
  return pugil::RunEntry(words, pugil::DefaultEntryServices());
}
