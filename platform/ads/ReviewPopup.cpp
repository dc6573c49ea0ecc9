/*
 * Keeps at most one rating popup open, in state shared by two uses: Show's own popup, whose answer
 * goes to the completion listeners, and the store's review flow, whose closing is reported to the
 * launcher's done. A flow must be requested first, and the readiness this sets is used up by one
 * launch. Answer tells the two apart by flowDone and posts the callbacks to the main loop instead
 * of running them itself.
 */
#include "platform/ads/ReviewPopup.h"

#include <mutex>
#include <vector>

#include "platform/ads/MainLoopExecutor.h"
#include "platform/ads/SdkCore.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"

namespace vesper::ads {

namespace {
struct PopupState {
  std::recursive_mutex mutex;
  std::optional<ReviewRequest> open;
  std::function<void()> flowDone;  // set while the popup is the store's review flow
  bool flowReady = false;
  int nextToken = 1;
  std::vector<std::pair<int, std::function<void(ReviewResult)>>> listeners;
};
PopupState& State() {
  static PopupState s;
  return s;
}
constexpr double kFlowLatency = 0.2;  // seconds the store takes to prepare its review flow
}  // namespace

const char* ReviewResultName(ReviewResult result) {
  switch (result) {
    case ReviewResult::Rated: return "rated";
    case ReviewResult::RemindLater: return "later";
    case ReviewResult::Declined: return "declined";
  }
  return "?";
}

void ReviewPopup::Show(const ReviewRequest& request) {
  std::lock_guard lock(State().mutex);
  State().open = request;
  State().flowDone = nullptr;
  Log::Info("review: popup shown \"%s\"", request.title.c_str());
}

int ReviewPopup::SubscribeCompleted(std::function<void(ReviewResult)> listener) {
  std::lock_guard lock(State().mutex);
  // Tokens start at 1 and Reset does not rewind the counter, so a stale token cannot remove a
  // later listener.
  int token = State().nextToken++;
  State().listeners.emplace_back(token, std::move(listener));
  return token;
}

void ReviewPopup::UnsubscribeCompleted(int token) {
  std::lock_guard lock(State().mutex);
  std::erase_if(State().listeners, [&](const auto& l) { return l.first == token; });
}

void ReviewPopup::RequestReviewFlow(std::function<void(std::optional<AdvertError>)> ready) {
  detail::SdkCore::Get().After(kFlowLatency, [ready = std::move(ready)] {
    {
      std::lock_guard lock(State().mutex);
      // Set before ready fires, so ready can launch the flow straight away.
      State().flowReady = true;
    }
    detail::Fire(ready, std::nullopt);
  });
}

void ReviewPopup::LaunchReviewFlow(std::function<void()> done) {
  std::lock_guard lock(State().mutex);
  if (!State().flowReady) {
    MainLoopExecutor::Post(std::move(done));
    return;
  }
  State().flowReady = false;  // a flow launches once
  ReviewRequest request;
  request.title = "Enjoying the game?";
  request.message = "Tap Rate to leave a rating in the store.";
  request.rateButton = "Rate";
  request.laterButton = "Not now";
  // declineButton and link are still empty here, so Answer refuses Declined and Rated opens no
  // page.
  State().open = request;
  State().flowDone = std::move(done);
  Log::Info("review: review flow launched");
}

std::optional<ReviewRequest> ReviewPopup::open() {
  std::lock_guard lock(State().mutex);
  return State().open;
}

bool ReviewPopup::Answer(ReviewResult result) {
  ReviewRequest request;
  std::function<void()> flowDone;
  {
    std::lock_guard lock(State().mutex);
    if (!State().open) return false;
    // The popup stays open after this refusal.
    if (result == ReviewResult::Declined && State().open->declineButton.empty()) return false;
    request = *State().open;
    State().open.reset();
    flowDone = std::move(State().flowDone);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    State().flowDone = nullptr;
  }
  Log::Info("review: %s", ReviewResultName(result));
  if (result == ReviewResult::Rated && !request.link.empty()) Device::OpenURL(request.link);
  if (flowDone) {
    MainLoopExecutor::Post(std::move(flowDone));
    return true;
  }
  MainLoopExecutor::Post([result] {
    std::vector<std::function<void(ReviewResult)>> listeners;
    {
      std::lock_guard lock(State().mutex);
      // The list is read when this work runs, not when the button is pressed, so a listener
      // removed in between is not called. Calling from a copy lets a listener subscribe or
      // unsubscribe without disturbing the loop; the change counts from the next answer.
      for (const auto& l : State().listeners) listeners.push_back(l.second);
    }
    for (const auto& l : listeners) detail::Fire(l, result);
  });
  return true;
}

void ReviewPopup::Reset() {
  std::lock_guard lock(State().mutex);
  State().open.reset();
  State().flowDone = nullptr;
  State().flowReady = false;
  // Listener work already posted by Answer reads this list when it runs, so the listeners cleared
  // here get no call.
  State().listeners.clear();
}

}  // namespace vesper::ads
