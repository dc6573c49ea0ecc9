// Any bytes as a command line: arguments are separated by NUL or newline bytes.
#include <vector>

#include "app/headless/CommandLine.h"
#include "tests/fuzz/FuzzSupport.h"

// Splits the input into words and hands them to the option parser as argv; a refusal must carry a
// message.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vesper;
  std::vector<std::string> words{"vesper"};
  std::string word;
  for (size_t i = 0; i < size; ++i) {
    char c = char(data[i]);
    if (c == '\0' || c == '\n') {
      words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  // Keeps the last word even when empty: "a\n" gives "a" and "".
  if (size > 0) words.push_back(word);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  // Ends the array as main's argv does, and is not counted in argc.
  argv.push_back(nullptr);
  app::RunOptions options;
  std::string error;
  bool ok = app::ParseRunOptions(int(words.size()), argv.data(), options, error);
  fuzz::RequireMessage(ok, error);
  return 0;
}
