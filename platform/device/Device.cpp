// Device services on a desktop host: reachability from the network interfaces, links handed to
// xdg-open, and the process-wide flags the main loop reads (quit, sleep timeout).
#include "platform/device/Device.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <thread>

#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/scene/ProjectSettings.h"

extern char** environ;

namespace vesper {

namespace {

struct DeviceState {
  std::optional<bool> networkOverride;
  std::function<double()> clock;
  bool scanned = false;
  double lastScan = 0;
  NetworkReachability lastResult = NetworkReachability::NotReachable;
  int scans = 0;
  // A test run must never start a browser, so links are only logged until the window says so.
  bool headless = true;
  std::atomic<bool> quit{false};
  int sleepTimeout = -2;  // the platform's "system setting" until the game chooses
};

DeviceState& S() {
  static DeviceState s;
  return s;
}

double Now() {
  if (S().clock) return S().clock();
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool StartsWith(const char* s, const char* prefix) { return std::string_view(s).starts_with(prefix); }

NetworkReachability ScanInterfaces() {
  ++S().scans;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  bool lan = false, carrier = false;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || !a->ifa_name) continue;
    int family = a->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    unsigned flags = a->ifa_flags;
    if (!(flags & IFF_UP) || !(flags & IFF_RUNNING) || (flags & IFF_LOOPBACK)) continue;
    // Mobile broadband modems show up under these names; everything else counts as a local network.
    if (StartsWith(a->ifa_name, "wwan") || StartsWith(a->ifa_name, "rmnet") || StartsWith(a->ifa_name, "ccmni"))
      carrier = true;
    else
      lan = true;
  }
  freeifaddrs(list);
  if (lan) return NetworkReachability::ReachableViaLocalAreaNetwork;
  if (carrier) return NetworkReachability::ReachableViaCarrierDataNetwork;
  return NetworkReachability::NotReachable;
}

// Control characters would let a link forge extra log lines, so they are shown escaped.
std::string Printable(const std::string& url) {
  std::string out;
  for (unsigned char c : url) {
    if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out;
}

bool IsWebLink(const std::string& url) {
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7f) return false;
  size_t colon = url.find("://");
  if (colon == std::string::npos || colon + 3 == url.size()) return false;
  std::string scheme = url.substr(0, colon);
  for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "http" || scheme == "https";
}

}  // namespace

NetworkReachability Device::internetReachability() {
  DeviceState& s = S();
  if (s.networkOverride)
    return *s.networkOverride ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
  // The game asks every frame; scanning the interfaces that often would be wasted system calls.
  double now = Now();
  if (!s.scanned || now - s.lastScan >= 1.0) {
    s.lastResult = ScanInterfaces();
    s.lastScan = now;
    s.scanned = true;
  }
  return s.lastResult;
}

void Device::SetNetworkOverride(std::optional<bool> reachable) { S().networkOverride = reachable; }

void Device::SetReachabilityClock(std::function<double()> seconds) {
  S().clock = std::move(seconds);
  S().scanned = false;  // the old stamp means nothing on the new clock
}

int Device::networkScans() { return S().scans; }

bool Device::OpenURL(const std::string& url) {
  if (!IsWebLink(url)) {
    Log::Warning("refused to open link \"%s\": only http and https links are opened", Printable(url).c_str());
    return false;
  }
  if (S().headless) {
    Log::Info("opening link %s", url.c_str());
    return true;
  }
  // Started directly, not through a shell, so nothing in the link is interpreted; the link
  // cannot be taken for an option either, as it starts with its scheme.
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  if (rc != 0) {
    Log::Error("cannot open link %s: xdg-open could not be started (%s)", url.c_str(), std::strerror(rc));
    return false;
  }
  Log::Info("opening link %s", url.c_str());
  // Reap the opener when it is done so it does not linger as a zombie.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

void Device::SetHeadless(bool headless) { S().headless = headless; }

std::string Device::identifier() {
  const std::string& id = ProjectSettings::Get().appIdentifier();
  return id.empty() ? std::string("com.vesper.horror") : id;
}

void Device::Quit() { S().quit = true; }
bool Device::quitRequested() { return S().quit; }
void Device::ResetQuit() { S().quit = false; }

int Device::sleepTimeout() { return S().sleepTimeout; }
void Device::SetSleepTimeout(int seconds) { S().sleepTimeout = seconds; }

int Device::UnloadUnusedAssets() { return AssetCache::CollectUnused(); }
void Device::CollectGarbage() { AssetCache::CollectUnused(); }

}  // namespace vesper
