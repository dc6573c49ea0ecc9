// The rate-us popup: a small panel over the game asking for a rating, with rate, later and
// decline buttons, and the review flow (request, then launch) of a store.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/ads/AdvertTypes.h"

namespace vesper::ads {

/// The button the user pressed.
enum class ReviewResult : int { Rated = 0, RemindLater = 1, Declined = 2 };
/// "rated", "later", "declined".
const char* ReviewResultName(ReviewResult result);

struct ReviewRequest {
  std::string title;
  std::string message;
  std::string rateButton = "Rate";
  std::string laterButton = "Later";
  std::string declineButton;  ///< empty: no decline button
  std::string link;           ///< opened (http/https only, through Device::OpenURL) on Rated
};

class ReviewPopup {
 public:
  /// Shows the popup (main loop). A popup already open is replaced. The answer reaches the
  /// completion listeners on the main loop (through MainLoopExecutor).
  static void Show(const ReviewRequest& request);
  /// Completion listeners, called on the main loop with the pressed button. Returns a token.
  static int SubscribeCompleted(std::function<void(ReviewResult)> listener);
  static void UnsubscribeCompleted(int token);

  /// The store's review flow: `RequestReviewFlow` answers on the SDK thread after a short
  /// latency (nullopt: ready); `LaunchReviewFlow` then shows the popup with the store's own texts
  /// and calls `done` on the main loop when it closes, whatever was pressed (a store does not
  /// say). Launching without a ready flow calls `done` at once on the main loop.
  static void RequestReviewFlow(std::function<void(std::optional<AdvertError>)> ready);
  static void LaunchReviewFlow(std::function<void()> done);

  // --- On screen (main loop: the window's panel and the `review` verb) ---
  static std::optional<ReviewRequest> open();
  /// Presses a button of the open popup; false when none is open (or Declined has no button).
  static bool Answer(ReviewResult result);
  static void Reset();
};

}  // namespace vesper::ads
