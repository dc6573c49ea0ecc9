// The consent SDK's form: loaded, then shown over the game with Consent and Decline buttons; the
// user's answer updates ConsentInformation.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/ads/AdvertTypes.h"

namespace vesper::ads {

class ConsentForm : public std::enable_shared_from_this<ConsentForm> {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<ConsentForm>, std::optional<AdvertError>)>;
  /// Loads a form after the consent latency; `done` runs on the SDK thread. Fails with
  /// InvalidRequest before a successful ConsentInformation::RequestUpdate.
  static void Load(LoadCallback done);
  /// Shows the form over the game. `closed` runs on the SDK thread when the user has answered
  /// (nullopt), or at once with an error: AlreadyShown for a form shown before, AdvertOnScreen
  /// while another form is up.
  void Show(std::function<void(std::optional<AdvertError>)> closed);
  ConsentForm(const ConsentForm&) = delete;
  ConsentForm& operator=(const ConsentForm&) = delete;

  // --- The form on screen (main loop: the window's panel and the `consent` verb) ---
  static bool formOpen();
  /// Answers the open form: consent true or declined. False when no form is open.
  static bool Answer(bool consent);

 private:
  ConsentForm() = default;
  std::mutex mutex_;
  bool shown_ = false;
  friend struct AdvertFactory;
};

}  // namespace vesper::ads
