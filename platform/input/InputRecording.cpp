/*
 * Turns a recorded run into line-based text and back. Write puts out a version line, the setup,
 * then the events merged with the odd-length steps by frame, and closes with the end and hash
 * lines. Parse reads that grammar line by line into a cleared object and stops at the first
 * problem with its file and line number. The small helpers come in pairs that must stay inverse to
 * each other: Quote with Split, Num with Number, KeyName with KeyFromName. Load and Save put file
 * access around Parse and Write.
 */
#include "platform/input/InputRecording.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace vesper {

namespace {

constexpr const char* kMagic = "vesper-recording";

// Escapes the quote, the backslash and the newline, so a value always stays on one line and Split
// gives it back unchanged. The text a"b becomes "a\"b", and an empty string becomes "", which
// still counts as a word.
std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\')
      out += '\\', out += c;
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out + "\"";
}

// Words split by spaces; a double-quoted word may hold spaces and \" \\ \n.
bool Split(const std::string& line, std::vector<std::string>& words, std::string& error) {
  // Parse passes the same vector for each line, so the words of the line before must go.
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    // A carriage return counts as a blank, so files with CRLF line ends parse the same.
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    std::string w;
    // A quote opens a quoted word only at the word's start; in a"b it is an ordinary character.
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // After a backslash, n means a newline and any other character stands for itself. A
        // backslash that ends the line has nothing to escape and is kept, and the word then fails
        // as unterminated.
        if (c == '\\' && i < line.size()) {
          char e = line[i++];
          w += e == 'n' ? '\n' : e;
        } else {
          w += c;
        }
      }
      if (!closed) return error = "unterminated quote", false;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w += line[i++];
    }
    // Pushed even when empty, so that a quoted "" keeps its place in the word count Parse checks.
    words.push_back(std::move(w));
  }
  return true;
}

// Accepts a number only if it takes up the entire word: "12x" fails because parsing stops at the
// x, although out already holds 12 by then. Values too large for T fail, as does a minus sign when
// T is unsigned.
template <class T>
bool Whole(std::string_view s, T& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

// As Whole, for decimals. from_chars also reads "inf" and "nan", hence the finite test.
bool Number(std::string_view s, double& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// Round-trips a float exactly.
std::string Num(double v) {
  char buf[40];
  // 17 significant digits are enough to tell any two doubles apart: 0.1 is written as
  // 0.10000000000000001 and reads back as the same value.
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

struct KeyNameEntry {
  KeyCode key;
  const char* name;
};
// The keys besides digits and letters, searched by KeyName and KeyFromName alike. Write puts the
// names out unquoted, so they must not hold spaces.
constexpr KeyNameEntry kNamedKeys[] = {
    {KeyCode::Space, "Space"},
    {KeyCode::Return, "Return"},
    {KeyCode::Escape, "Escape"},
    {KeyCode::Backspace, "Backspace"},
    {KeyCode::Tab, "Tab"},
    {KeyCode::LeftShift, "LeftShift"},
    {KeyCode::LeftControl, "LeftControl"},
    {KeyCode::LeftAlt, "LeftAlt"},
    {KeyCode::UpArrow, "Up"},
    {KeyCode::DownArrow, "Down"},
    {KeyCode::LeftArrow, "Left"},
    {KeyCode::RightArrow, "Right"},
};

}  // namespace

// Digits and letters are computed from their distance to Alpha0 and A, which needs both runs of
// KeyCode to stay unbroken and in order. Alpha7 is 7 after Alpha0 and gives "7".
std::string KeyName(KeyCode key) {
  int k = int(key);
  if (k >= int(KeyCode::Alpha0) && k <= int(KeyCode::Alpha9))
    return std::string(1, char('0' + k - int(KeyCode::Alpha0)));
  if (k >= int(KeyCode::A) && k <= int(KeyCode::Z)) return std::string(1, char('A' + k - int(KeyCode::A)));
  for (const auto& e : kNamedKeys)
    if (e.key == key) return e.name;
  return {};
}

// The reverse of KeyName, case-sensitive: "E" is four after A and gives KeyCode::E, while "e"
// gives None.
KeyCode KeyFromName(std::string_view name) {
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return KeyCode(int(KeyCode::Alpha0) + name[0] - '0');
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return KeyCode(int(KeyCode::A) + name[0] - 'A');
  for (const auto& e : kNamedKeys)
    if (name == e.name) return e.key;
  return KeyCode::None;
}

// Finds the first step at or after the frame and uses it only on an exact match; otherwise the
// run's common dt holds. With steps at 3, 7 and 9, frame 7 gets its own step, while frame 5 also
// lands on 7 and falls back to dt. The steps must be in ascending order.
double InputRecording::StepOf(uint64_t frame) const {
  // Steps are few and sorted; a binary search keeps a long window recording's replay linear.
  size_t lo = 0, hi = steps.size();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (steps[mid].frame < frame)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo < steps.size() && steps[lo].frame == frame ? steps[lo].dt : dt;
}

// Events and steps must already be in ascending frame order, or Parse refuses the result. The
// screen and network lines are left out when unset, and reading the text back then leaves their
// defaults.
std::string InputRecording::Write() const {
  std::ostringstream out;
  out << kMagic << ' ' << kVersion << '\n';
  out << "scene " << Quote(scene) << '\n';
  out << "seed " << seed << '\n';
  out << "dt " << Num(dt) << '\n';
  if (screenWidth > 0) out << "screen " << screenWidth << ' ' << screenHeight << '\n';
  if (network) out << "network " << (*network ? "on" : "off") << '\n';
  for (const auto& [name, value] : flags) out << "flag " << name << ' ' << Quote(value) << '\n';
  for (const Pref& p : prefs) out << "pref " << p.type << ' ' << Quote(p.key) << ' ' << Quote(p.value) << '\n';
  // Events and steps merged by frame: a step belongs to its frame, written before the events
  // fed ahead of the next one.
  size_t s = 0;
  // The position s carries over between calls, so each step is written once. A step for frame 5
  // comes before the events of frame 5, because the test includes the frame itself.
  auto stepsUpTo = [&](uint64_t frame) {
    for (; s < steps.size() && steps[s].frame <= frame; ++s)
      out << steps[s].frame << " step " << Num(steps[s].dt) << '\n';
  };
  for (const Event& r : events) {
    stepsUpTo(r.frame);
    const Input::Event& e = r.event;
    out << r.frame << ' ';
    switch (e.kind) {
      case Input::EventKind::TouchDown:
      case Input::EventKind::TouchMove:
      case Input::EventKind::TouchUp:
        out << "touch "
            << (e.kind == Input::EventKind::TouchDown   ? "down"
                : e.kind == Input::EventKind::TouchMove ? "move"
                                                        : "up")
            << ' ' << e.source << ' ' << Num(e.position.x) << ' ' << Num(e.position.y);
        break;
      case Input::EventKind::MousePos: out << "mouse " << Num(e.position.x) << ' ' << Num(e.position.y); break;
      case Input::EventKind::MouseButton: out << "mousebutton " << e.code << ' ' << (e.down ? "down" : "up"); break;
      case Input::EventKind::Text: out << "text " << Quote(e.text); break;
      case Input::EventKind::Key: out << "key " << KeyName(KeyCode(e.code)) << ' ' << (e.down ? "down" : "up"); break;
      case Input::EventKind::Button:
        out << "button " << Input::ButtonName(e.code) << ' ' << (e.down ? "down" : "up");
        break;
      case Input::EventKind::Reset: out << "reset"; break;
    }
    out << '\n';
  }
  // Writes the steps after the last event. They have to come before the end line, since Parse
  // takes no frame lines after it.
  stepsUpTo(UINT64_MAX);
  out << "end " << frames << '\n';
  out << "hash " << hash << '\n';
  return out.str();
}

// The object is reset first, so nothing of an earlier recording survives. After a failure it holds
// whatever was read up to the bad line, and the caller should not use it.
bool InputRecording::Parse(const std::string& text, const std::string& file, std::string* error) {
  *this = InputRecording{};
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  std::string why;
  // Returns false so that callers can report and leave in one statement; a null error just drops
  // the message.
  auto fail = [&](const std::string& what) {
    if (error) *error = file + ":" + std::to_string(lineNo) + ": " + what;
    return false;
  };
  // Seed and dt have defaults in the struct, so their values cannot show whether the line was
  // there; these flags do.
  bool sawScene = false, sawEnd = false, sawHash = false, sawDt = false, sawSeed = false;
  // Shared by events and steps, which must ascend together as one sequence.
  uint64_t lastFrame = 0;
  std::vector<std::string> w;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!Split(line, w, why)) return fail(why);
    // The header must be the very first line; not even a blank or a comment may come before it.
    if (lineNo == 1) {
      if (w.size() != 2 || w[0] != kMagic)
        return fail("not a recording (the first line should be \"vesper-recording 1\")");
      int version = 0;
      if (!Whole(w[1], version)) return fail("\"" + w[1] + "\" is not a version number");
      if (version != kVersion)
        return fail("recording version " + w[1] + " is not supported (this build reads version " +
                    std::to_string(kVersion) + ")");
      continue;
    }
    if (w.empty() || w[0][0] == '#') continue;
    // Stands after the blank and comment test, so those may still follow the hash.
    if (sawHash) return fail("\"" + w[0] + "\" after the hash line; the hash ends a recording");
    const std::string& head = w[0];
    // Checks the exact word count, the leading word included, and leaves the message in why for
    // the caller to pass to fail.
    auto want = [&](size_t n, const char* usage) {
      if (w.size() == n) return true;
      why = std::string("expected \"") + usage + "\"";
      return false;
    };
    uint64_t frame = 0;
    // A leading whole number marks an event or step line. Anything else falls through to the
    // setup, end and hash words below.
    if (Whole(head, frame)) {
      if (sawEnd) return fail("an event after the end line");
      // Equal frames are allowed, since several events can be fed before the same frame.
      if (frame < lastFrame) return fail("frame " + head + " comes after frame " + std::to_string(lastFrame));
      lastFrame = frame;
      if (w.size() < 2) return fail("frame " + head + " names no event");
      const std::string& kind = w[1];
      Event r;
      r.frame = frame;
      Input::Event& e = r.event;
      // Stores the state in e.down and returns true for both words; the result tells whether the
      // word was valid, not whether it was down.
      auto downUp = [&](const std::string& v) {
        if (v == "down" || v == "up") return e.down = v == "down", true;
        why = "expected down or up, found \"" + v + "\"";
        return false;
      };
      if (kind == "step") {
        double dt = 0;
        if (!want(3, "FRAME step SECONDS")) return fail(why);
        if (!Number(w[2], dt) || dt <= 0 || dt > 1) return fail("\"" + w[2] + "\" is not a frame time (0 < S <= 1)");
        // Frames never go back, so comparing with the last step is enough to rule out duplicates.
        // This gives StepOf its strictly ascending list.
        if (!steps.empty() && steps.back().frame == frame) return fail("a second step for frame " + head);
        steps.push_back({frame, dt});
        continue;
      } else if (kind == "touch") {
        if (!want(6, "FRAME touch down|move|up FINGER X Y")) return fail(why);
        // Reset serves here as the mark for none of the three words and is turned into an error
        // just below.
        e.kind = w[2] == "down"   ? Input::EventKind::TouchDown
                 : w[2] == "move" ? Input::EventKind::TouchMove
                 : w[2] == "up"   ? Input::EventKind::TouchUp
                                  : Input::EventKind::Reset;
        if (e.kind == Input::EventKind::Reset) return fail("expected down, move or up, found \"" + w[2] + "\"");
        e.down = e.kind == Input::EventKind::TouchDown;  // as Input::FeedTouchDown queues it
        double x = 0, y = 0;
        if (!Whole(w[3], e.source) || e.source < 0) return fail("\"" + w[3] + "\" is not a finger number");
        if (!Number(w[4], x) || !Number(w[5], y))
          return fail("touch position \"" + w[4] + " " + w[5] + "\" is not two numbers");
        // Write widened the floats to double, which is exact, so narrowing them again gives the
        // recorded position.
        e.position = {float(x), float(y)};
      } else if (kind == "mouse") {
        if (!want(4, "FRAME mouse X Y")) return fail(why);
        double x = 0, y = 0;
        if (!Number(w[2], x) || !Number(w[3], y))
          return fail("mouse position \"" + w[2] + " " + w[3] + "\" is not two numbers");
        e.kind = Input::EventKind::MousePos;
        e.position = {float(x), float(y)};
      } else if (kind == "mousebutton") {
        if (!want(4, "FRAME mousebutton 0|1|2 down|up")) return fail(why);
        e.kind = Input::EventKind::MouseButton;
        if (!Whole(w[2], e.code) || e.code < 0 || e.code > 2)
          return fail("mouse button \"" + w[2] + "\" is not 0, 1 or 2");
        if (!downUp(w[3])) return fail(why);
      } else if (kind == "text") {
        if (!want(3, "FRAME text \"TEXT\"")) return fail(why);
        e.kind = Input::EventKind::Text;
        e.text = w[2];
      } else if (kind == "key") {
        if (!want(4, "FRAME key NAME down|up")) return fail(why);
        e.kind = Input::EventKind::Key;
        KeyCode k = KeyFromName(w[2]);
        if (k == KeyCode::None) return fail("unknown key \"" + w[2] + "\"");
        e.code = int(k);
        if (!downUp(w[3])) return fail(why);
      } else if (kind == "button") {
        if (!want(4, "FRAME button NAME down|up")) return fail(why);
        e.kind = Input::EventKind::Button;
        // The file holds the button's name and the event its index, so a name this build does not
        // know is refused here.
        e.code = Input::ButtonCode(w[2]);
        if (e.code < 0) return fail("unknown input button \"" + w[2] + "\"");
        if (!downUp(w[3])) return fail(why);
      } else if (kind == "reset") {
        if (!want(2, "FRAME reset")) return fail(why);
        e.kind = Input::EventKind::Reset;
      } else {
        return fail("unknown event \"" + kind +
                    "\" (expected touch, mouse, mousebutton, text, key, button, reset or step)");
      }
      events.push_back(std::move(r));
      continue;
    }
    if (sawEnd && head != "hash") return fail("\"" + head + "\" after the end line; only the hash follows it");
    // Looks at the events alone; end and hash are let through because they close the recording.
    if (!events.empty() && head != "end" && head != "hash")
      return fail("setup line \"" + head + "\" after the events; the setup comes first");
    // A repeated scene, seed, dt, screen or network line replaces the earlier one, while flag and
    // pref lines add up in order.
    if (head == "scene") {
      if (!want(2, "scene NAME")) return fail(why);
      scene = w[1];
      sawScene = true;
    } else if (head == "seed") {
      if (!want(2, "seed N")) return fail(why);
      if (!Whole(w[1], seed)) return fail("\"" + w[1] + "\" is not a seed (a whole number)");
      sawSeed = true;
    } else if (head == "dt") {
      if (!want(2, "dt SECONDS")) return fail(why);
      if (!Number(w[1], dt) || dt <= 0 || dt > 1) return fail("\"" + w[1] + "\" is not a frame time (0 < S <= 1)");
      sawDt = true;
    } else if (head == "screen") {
      if (!want(3, "screen WIDTH HEIGHT")) return fail(why);
      if (!Whole(w[1], screenWidth) || !Whole(w[2], screenHeight) || screenWidth <= 0 || screenHeight <= 0 ||
          screenWidth > 16384 || screenHeight > 16384)
        return fail("\"" + w[1] + " " + w[2] + "\" is not a screen size in pixels");
    } else if (head == "network") {
      if (!want(2, "network on|off")) return fail(why);
      if (w[1] != "on" && w[1] != "off") return fail("expected on or off, found \"" + w[1] + "\"");
      network = w[1] == "on";
    } else if (head == "flag") {
      if (!want(3, "flag --NAME VALUE")) return fail(why);
      // Searching backwards from position 0 can match only there, which makes this a test for the
      // "--" prefix.
      if (w[1].rfind("--", 0) != 0) return fail("\"" + w[1] + "\" is not a flag (--NAME)");
      flags.emplace_back(w[1], w[2]);
    } else if (head == "pref") {
      if (!want(4, "pref int|float|string KEY VALUE")) return fail(why);
      if (w[1] != "int" && w[1] != "float" && w[1] != "string")
        return fail("unknown setting type \"" + w[1] + "\" (expected int, float or string)");
      // These two only test that the text is a valid number; the setting keeps its text as
      // written.
      double d = 0;
      int i = 0;
      if ((w[1] == "int" && !Whole(w[3], i)) || (w[1] == "float" && !Number(w[3], d)))
        return fail("\"" + w[3] + "\" is not " + (w[1] == "int" ? "an integer" : "a number"));
      prefs.push_back({w[1], w[2], w[3]});
    } else if (head == "end") {
      if (!want(2, "end FRAMES")) return fail(why);
      if (!Whole(w[1], frames)) return fail("\"" + w[1] + "\" is not a frame count");
      // An event may carry the end frame itself, fed after the last frame ran, but a step needs a
      // frame that ran. With "end 100", an event at 100 passes and a step may be at most at 99.
      if ((!events.empty() && events.back().frame > frames) || (!steps.empty() && steps.back().frame >= frames))
        return fail("the run ends at frame " + w[1] + " but has input for frame " + std::to_string(lastFrame));
      sawEnd = true;
    } else if (head == "hash") {
      if (!sawEnd) return fail("the hash line comes after the end line");
      if (!want(2, "hash HEX")) return fail(why);
      // The hash stays text, so upper-case digits are refused rather than left to fail a later
      // comparison.
      if (w[1].size() != 16 || w[1].find_first_not_of("0123456789abcdef") != std::string::npos)
        return fail("\"" + w[1] + "\" is not a state hash (16 lower-case hex digits)");
      hash = w[1];
      sawHash = true;
    } else {
      return fail("unknown line \"" + head + "\"");
    }
  }
  if (lineNo == 0) return fail("empty file; not a recording");
  // What is missing belongs after the last line, so the messages below name the line following it.
  ++lineNo;
  if (!sawScene || !sawSeed || !sawDt)
    return fail(std::string("no \"") + (!sawScene ? "scene" : !sawSeed ? "seed" : "dt") + "\" line in the setup");
  if (!sawEnd || !sawHash)
    return fail(std::string("the recording stops without its \"") + (!sawEnd ? "end" : "hash") +
                "\" line (cut short?)");
  return true;
}

bool InputRecording::Load(const std::string& path, std::string* error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    if (error) *error = path + ": cannot open the recording";
    return false;
  }
  // An empty file leaves the text empty, which Parse reports as not a recording.
  std::ostringstream text;
  text << f.rdbuf();
  return Parse(text.str(), path, error);
}

bool InputRecording::Save(const std::string& path, std::string* error) const {
  // Written beside and renamed over, so a run that dies mid-write never leaves half a file
  // where a good recording was.
  std::string tmp = path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << Write();
    // Pushes the buffered text out now, so that a full disk shows in the stream state tested next.
    // A failed open shows there too.
    f.flush();
    if (!f) {
      if (error) *error = path + ": cannot write the recording";
      std::remove(tmp.c_str());
      return false;
    }
  }
  // Runs after the block above has closed the stream. On POSIX systems the rename replaces an
  // existing recording in one step.
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    if (error) *error = path + ": cannot write the recording";
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace vesper
