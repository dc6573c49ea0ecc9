#include "cutscenes/TimeLineText.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

using namespace vesper;

namespace {
constexpr float kLetterDelay = 0.01f;  // shorter than a frame: in practice one letter per frame

// Bytes of the UTF-8 sequence starting at `s[i]`, so a letter is never split across steps.
size_t LetterLength(const std::string& s, size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
  size_t end = std::min(s.size(), i + n);
  for (size_t j = i + 1; j < end; ++j)
    if ((static_cast<unsigned char>(s[j]) & 0xC0) != 0x80) return j - i;  // broken sequence: stop early
  return end - i;
}
}  // namespace

void TimeLineText::OnEnable() { StartRoutine(Typing(TimeLineTxt)); }

void TimeLineText::OnDisable() {
  if (Text* label = ShowText.Get()) label->text.clear();
}

void TimeLineText::ShowTimeLineText(std::string text) { StartRoutine(Typing(std::move(text))); }

Routine TimeLineText::Typing(std::string sentence) {
  if (!Require(ShowText, "ShowText")) co_return;
  ShowText->text.clear();
  for (size_t i = 0; i < sentence.size();) {
    const size_t n = LetterLength(sentence, i);
    // Appended to whatever the label holds now, so text written by others stays in front.
    if (Text* l = ShowText.Get()) l->text += sentence.substr(i, n);
    i += n;
    co_await WaitSeconds{kLetterDelay};
  }
}

void TimeLineText::Reflect(ComponentType& t) {
  t.Field("ShowText", &TimeLineText::ShowText)
      .Required()
      .Field("TimeLineTxt", &TimeLineText::TimeLineTxt)
      .Op("ShowTimeLineText", &TimeLineText::ShowTimeLineText);
}
