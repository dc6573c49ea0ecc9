// Reading playtest scripts: lines split into words, each line matched to a registered verb and
// its arguments checked, all before the run starts.
#include "platform/script/PlaytestScript.h"

#include <fstream>
#include <sstream>

namespace vesper {

// Turns script text into a list of commands whose verbs and argument shapes are already checked.
// Load reads a file and hands it to Parse, which passes each line to Tokenize, looks up the verb
// in ScriptVerbs and tests the arguments against its usage, bounds and check. Commands keep
// pointers to registered verbs, so registration must come first. A line that fails clears the
// whole list, so a half-read script is never left to run.
bool PlaytestScript::Tokenize(std::string_view line, std::vector<std::string>& words, std::vector<bool>& quoted,
                              std::string& error) {
  words.clear();
  quoted.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    // A # counts only at the start of a word, so "@Lamp#2" keeps its index and a quoted "#x" stays
    // a word.
    if (i >= line.size() || line[i] == '#') break;
    std::string word;
    bool wasQuoted = false;
    // Quoted and plain pieces that touch form one word: ab"c d"e gives abc de, marked as quoted. A
    // bare pair of quotes gives an empty word.
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
      if (line[i] != '"') {
        word += line[i++];
        continue;
      }
      wasQuoted = true;
      ++i;
      while (true) {
        if (i >= line.size()) {
          error = "unterminated quote";
          return false;
        }
        char ch = line[i++];
        if (ch == '"') break;
        if (ch == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) ch = line[i++];
        word += ch;
      }
    }
    words.push_back(std::move(word));
    quoted.push_back(wasQuoted);
  }
  return true;
}

bool PlaytestScript::Parse(std::string_view text, std::string file, std::string* error) {
  file_ = std::move(file);
  commands_.clear();
  int lineNo = 0;
  size_t pos = 0;
  // Captures lineNo by reference, so each message carries the line being read at that moment.
  auto fail = [&](const std::string& why) {
    if (error) *error = file_ + ":" + std::to_string(lineNo) + ": " + why;
    commands_.clear();
    return false;
  };
  // The <= lets a last line without a newline, or an empty text, pass through normally; pos then
  // becomes size + 1 and ends the loop.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    // Load opens the file in binary mode, so the \r of a Windows line ending arrives here and
    // would otherwise stick to the last word.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    std::vector<std::string> words;
    std::vector<bool> quoted;
    std::string err;
    if (!Tokenize(line, words, quoted, err)) return fail(err);
    if (words.empty()) continue;

    ScriptCommand cmd;
    cmd.line = lineNo;
    size_t nameWords = 1;
    // Two-word names are tried first, so "expect pref" is matched whole. A quoted word is never
    // taken as part of a verb's name.
    if (words.size() > 1 && !quoted[0] && !quoted[1]) {
      if ((cmd.verb = ScriptVerbs::Find(words[0] + " " + words[1]))) nameWords = 2;
    }
    if (!cmd.verb && !quoted[0]) cmd.verb = ScriptVerbs::Find(words[0]);
    if (!cmd.verb) {
      if (words[0] == "expect" && !quoted[0])
        return fail(words.size() > 1 ? "unknown expectation \"expect " + words[1] + "\"" : "expect what?");
      if (words.size() > 1 && ScriptVerbs::Find(words[0] + " " + words[1]) == nullptr) {
        // "prefs frob": name the family so the message points at the second word.
        for (const ScriptVerb* v : ScriptVerbs::All())
          if (v->name.rfind(words[0] + " ", 0) == 0) return fail("unknown verb \"" + words[0] + " " + words[1] + "\"");
      }
      if (words[0] == "screenshot")
        return fail("screenshot needs a window run: drop --headless (without a display, run under xvfb-run -a)");
      return fail("unknown verb \"" + words[0] + "\"");
    }
    // Drops the verb's name: "expect pref lives = 3" leaves lives, = and 3, so n is 3. The quoted
    // flags are cut at the same place to keep both lists in step.
    cmd.args.assign(words.begin() + long(nameWords), words.end());
    cmd.quoted.assign(quoted.begin() + long(nameWords), quoted.end());
    int n = int(cmd.args.size());
    bool wantsEquals = cmd.verb->usage.find(" = ") != std::string::npos;
    bool hasEquals = false;
    // A quoted "=" is ordinary text and does not count as the sign.
    for (size_t i = 0; i < cmd.args.size(); ++i) hasEquals |= cmd.args[i] == "=" && !cmd.quoted[i];
    // Comes before the count test so that "expect pref lives 3" is told about the missing "=" and
    // not about its number of arguments.
    if (wantsEquals && !hasEquals) return fail("expected \"=\" before the value; usage: " + cmd.verb->usage);
    // A negative maxArgs means there is no upper limit.
    if (n < cmd.verb->minArgs || (cmd.verb->maxArgs >= 0 && n > cmd.verb->maxArgs))
      return fail("wrong number of arguments (" + std::to_string(n) + "); usage: " + cmd.verb->usage);
    // A usage with " = " wants the literal "=" just before the last argument.
    if (wantsEquals && (n < 2 || cmd.args[size_t(n) - 2] != "=" || cmd.quoted[size_t(n) - 2]))
      return fail("expected \"=\" before the value; usage: " + cmd.verb->usage);
    // Runs after the count test, so a check can index the arguments its verb requires.
    if (cmd.verb->check) {
      std::string why = cmd.verb->check(cmd.args);
      if (!why.empty()) return fail(why + "; usage: " + cmd.verb->usage);
    }
    commands_.push_back(std::move(cmd));
  }
  return true;
}

bool PlaytestScript::Load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // The previous file name and commands stay in place here, because Parse has not been reached.
    if (error) *error = path + ": cannot open the script";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path, error);
}

std::string PlaytestScript::FirstScene() const {
  // Reading args[0] relies on "load" being registered with one required argument, which Parse has
  // enforced.
  for (const ScriptCommand& c : commands_)
    if (c.verb->name == "load") return c.args[0];
  return "";
}

}  // namespace vesper
