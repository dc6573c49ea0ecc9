// The verbs that move a run along: load a scene, wait, run frames, and the device's network and
// background states.
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/scene/SceneManager.h"
#include "platform/script/BuiltinVerbs.h"
#include "platform/script/ScriptRunner.h"

namespace vesper::verbs {

// Registers the verbs that act on the world or device instead of testing it. Only "load" can
// report a failure of its own; the other four return true once they have acted. Their arguments
// are checked while the script is parsed, which is why the lambdas use the parsed values without
// testing them again.
void RegisterFlowVerbs() {
  AddVerb("load", "load SCENE", 1, 1, [](ScriptContext& ctx, const Args& a, std::string& e, std::string& f) {
    std::string err;
    if (ctx.world().System<SceneManager>().LoadNow(a[0], &err)) return true;
    // The loader's own reason is preferred, with a general text for when it gives none.
    return Fail(e, f, "scene " + Quote(a[0]) + " to load", err.empty() ? "it did not load" : err);
  });
  AddVerb(
      "wait", "wait SECONDS", 1, 1,
      [](ScriptContext& ctx, const Args& a, std::string&, std::string&) {
        ctx.RunFrames(float(*ParseNumber(a[0])), {});
        return true;
      },
      [](const Args& a) -> std::string {
        auto s = ParseNumber(a[0]);
        // Zero is accepted and asks for no time at all; a negative number is refused before the
        // run starts.
        return s && *s >= 0 ? "" : "seconds " + Quote(a[0]) + " is not a number of seconds";
      });
  AddVerb(
      "frames", "frames N", 1, 1,
      [](ScriptContext& ctx, const Args& a, std::string&, std::string&) {
        auto* fixed = dynamic_cast<FixedStepContext*>(&ctx);
        for (int64_t i = *ParseInt(a[0]); i > 0; --i) {
          if (fixed && fixed->stopped()) break;
          ctx.RunFrame();
        }
        return true;
      },
      [](const Args& a) -> std::string {
        auto n = ParseInt(a[0]);
        // Zero is valid and makes the loop above run no frames.
        return n && *n >= 0 ? "" : "frame count " + Quote(a[0]) + " is not a whole number";
      });
  AddVerb(
      "network", "network on|off", 1, 1,
      [](ScriptContext&, const Args& a, std::string&, std::string&) {
        // OneOf limits the argument to the two words, so anything other than "on" here is "off".
        Device::SetNetworkOverride(a[0] == "on");
        return true;
      },
      OneOf("on", "off"));
  AddVerb(
      "app", "app background|foreground", 1, 1,
      [](ScriptContext& ctx, const Args& a, std::string&, std::string&) {
        ctx.world().SetAppBackground(a[0] == "background");
        return true;
      },
      OneOf("background", "foreground"));
}

}  // namespace vesper::verbs
