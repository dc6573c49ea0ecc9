#include "platform/ads/MainLoopExecutor.h"

#include <mutex>
#include <vector>

namespace vesper::ads {

namespace {
std::mutex g_mutex;
std::vector<std::function<void()>> g_queue;
}  // namespace

void MainLoopExecutor::Post(std::function<void()> work) {
  if (!work) return;
  std::lock_guard lock(g_mutex);
  g_queue.push_back(std::move(work));
}

size_t MainLoopExecutor::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(g_mutex);
    batch.swap(g_queue);
  }
  // Run outside the lock: the work may post more (it runs next frame).
  for (auto& work : batch) work();
  return batch.size();
}

size_t MainLoopExecutor::pending() {
  std::lock_guard lock(g_mutex);
  return g_queue.size();
}

void MainLoopExecutor::Clear() {
  std::lock_guard lock(g_mutex);
  g_queue.clear();
}

}  // namespace vesper::ads
