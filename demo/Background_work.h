// Background_work: the window's long work (reading a curve file, building, overlaying) on one worker thread,
// while the window keeps answering, with a progress dialog and Cancel.
#ifndef RUVEX_DEMO_BACKGROUND_WORK_H
#define RUVEX_DEMO_BACKGROUND_WORK_H

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QWidget;

namespace Ruvex {

// What the work and the window share while it runs.
struct Work_progress {
  std::atomic<bool> cancel{false};      // asked by the window; the work stops at its next check
  std::atomic<bool> can_cancel{true};   // false from the step on that changes a tab
  std::atomic<int> step{0};             // which of the labels is shown
  std::atomic<long long> done{0}, total{0};  // units of the step (bytes read); total 0 when unknown

  // Throws Work_cancelled when the window asked to stop and stopping is still allowed.
  void check() const;
};

struct Work_cancelled : std::exception {
  const char* what() const noexcept override { return "cancelled"; }
};

class Background_work {
public:
  enum Outcome { FINISHED, CANCELLED, FAILED };

  Background_work();
  // Waits for the work under way, also work the window has left.
  ~Background_work();
  Background_work(const Background_work&) = delete;
  Background_work& operator=(const Background_work&) = delete;

  // Runs work on the worker thread and returns when it ends, the event loop running meanwhile: at first
  // without user input, after a moment with a window-modal progress dialog whose Cancel sets the progress's
  // cancel flag. With `leave_on_cancel` a Cancel returns at once and the work goes on to its end on the
  // worker: it then must share nothing with the window (it owns what it reads and makes, through the
  // shared pointers it holds, and frees it there). Otherwise the window waits, still answering but taking
  // no input, until the work stops. FAILED gives the exception's text in `failure`.
  Outcome run(QWidget* window, const QString& title, const std::vector<QString>& step_labels,
              std::function<void(Work_progress&)> work, bool leave_on_cancel, QString& failure);

  // Whether work is under way (also work the window has left).
  bool busy() const { return pending.load() > 0; }

private:
  void post(std::function<void()> job);
  void loop();

  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> jobs;
  bool stopping = false;
  std::atomic<int> pending{0};
  // One thread for the window's life: blocks that the work frees go back to this thread's pool lists,
  // where the next work finds them again.
  std::thread worker;
};

}  // namespace Ruvex

#endif
