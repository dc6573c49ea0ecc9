/*
 * Fills the static advert settings from one JSON file, all or nothing. EnsureLoaded calls Load
 * unless a load has already been tried; Load matches each key against a single table and writes
 * through the pointers held there. Any error empties every setting again, so readers see either
 * the values of a valid file or empty strings.
 */
#include "ads/AdIds.h"

#include <utility>

#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/scene/JsonDoc.h"

std::string AdIds::BannerId;
std::string AdIds::NativeBannerId;
std::string AdIds::InterstitialId;
std::string AdIds::RewardedId;
std::string AdIds::InterstitialRewardedId;
std::string AdIds::AppOpenId;
std::string AdIds::MoreGamesURL;
std::string AdIds::PrivacyURL;
std::string AdIds::propertyID;
std::string AdIds::BannerKeyword;
std::string AdIds::AndroidStorePrefix;
std::string AdIds::AmazonStorePrefix;
std::string AdIds::ConsentTestDeviceId;

namespace {

bool loaded = false;

struct Entry {
  const char* key;
  std::string* value;
};

// Load refuses a key that is not listed here, so a new setting needs a row as well as a static
// member. propertyID has no row, which is why Load clears it separately.
const Entry kEntries[] = {
    {"bannerId", &AdIds::BannerId},
    {"nativeBannerId", &AdIds::NativeBannerId},
    {"interstitialId", &AdIds::InterstitialId},
    {"rewardedId", &AdIds::RewardedId},
    {"interstitialRewardedId", &AdIds::InterstitialRewardedId},
    {"appOpenId", &AdIds::AppOpenId},
    {"moreGamesURL", &AdIds::MoreGamesURL},
    {"privacyURL", &AdIds::PrivacyURL},
    {"bannerKeyword", &AdIds::BannerKeyword},
    {"androidStorePrefix", &AdIds::AndroidStorePrefix},
    {"amazonStorePrefix", &AdIds::AmazonStorePrefix},
    {"consentTestDeviceId", &AdIds::ConsentTestDeviceId},
};

bool IsWebLink(const std::string& s) { return s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0; }

}  // namespace

bool AdIds::Load(const std::string& path, std::string* error) {
  // Set before parsing, so a failed attempt counts too: EnsureLoaded will not read and log a bad
  // file again.
  loaded = true;
  for (const Entry& e : kEntries) e.value->clear();
  propertyID.clear();
  // Clears a second time because rows before the faulty one may already be stored: after a good
  // "bannerId" and then an unknown key, BannerId must be emptied as well.
  auto fail = [&](std::string msg) {
    if (error) *error = std::move(msg);
    for (const Entry& e : kEntries) e.value->clear();
    return false;
  };
  std::string err;
  auto doc = vesper::ParseJsonFile(path, path, err);
  if (!doc) return fail(err);
  const vesper::JsonNode& root = doc->root;
  if (!root.IsObject()) return fail(doc->Where(root.offset) + ": expected an object at the top level");
  for (size_t k = 0; k < root.keys.size(); ++k) {
    const Entry* entry = nullptr;
    for (const Entry& e : kEntries)
      if (root.keys[k] == e.key) entry = &e;
    if (!entry) return fail(doc->Where(root.keyOffsets[k]) + ": unknown setting \"" + root.keys[k] + "\"");
    const vesper::JsonNode& v = root.items[k];
    if (!v.IsString())
      return fail(doc->Where(v.offset) + ": \"" + root.keys[k] + "\": expected a string, found " + v.KindName());
    // Links are opened in the browser and store prefixes become links: only web addresses.
    bool isLink = entry->value == &MoreGamesURL || entry->value == &PrivacyURL || entry->value == &AndroidStorePrefix ||
                  entry->value == &AmazonStorePrefix;
    // An empty link is accepted; only non-empty text has to start with a web scheme.
    if (isLink && !v.s.empty() && !IsWebLink(v.s))
      return fail(doc->Where(v.offset) + ": \"" + root.keys[k] + "\": expected an http or https address");
    *entry->value = v.s;
  }
  return true;
}

void AdIds::EnsureLoaded() {
  if (loaded) return;
  std::string error;
  if (!Load(vesper::AssetCache::ContentRoot() + "/adverts.json", &error))
    vesper::Log::Error("adverts: %s; adverts and store links are off", error.c_str());
}

void AdIds::Reflect(vesper::ComponentType&) {}
