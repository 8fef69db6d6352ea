// The worker thread of the window's long work and the wait that keeps the window answering.
#include "Background_work.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

namespace Ruvex {

void Work_progress::check() const {
  if (cancel.load() && can_cancel.load()) throw Work_cancelled();
}

Background_work::Background_work() : worker([this] { loop(); }) {}

Background_work::~Background_work() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
  }
  wake.notify_one();
  worker.join();
}

void Background_work::post(std::function<void()> job) {
  ++pending;
  {
    std::lock_guard<std::mutex> lock(mutex);
    jobs.push_back(std::move(job));
  }
  wake.notify_one();
}

void Background_work::loop() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(mutex);
      wake.wait(lock, [this] { return stopping || !jobs.empty(); });
      if (jobs.empty()) return;  // stopping, and nothing left
      job = std::move(jobs.front());
      jobs.pop_front();
    }
    job();
    job = nullptr;  // what the job held goes here, on this thread
    --pending;
  }
}

namespace {

struct Shared_end {
  std::atomic<int> outcome{-1};
  std::string failure;  // written before outcome
};

}  // namespace

Background_work::Outcome Background_work::run(QWidget* window, const QString& title,
                                              const std::vector<QString>& step_labels,
                                              std::function<void(Work_progress&)> work, bool leave_on_cancel,
                                              QString& failure) {
  auto progress = std::make_shared<Work_progress>();
  auto end = std::make_shared<Shared_end>();
  post([progress, end, work = std::move(work)] {
    int r = FINISHED;
    try {
      work(*progress);
    } catch (const Work_cancelled&) {
      r = CANCELLED;
    } catch (const std::bad_alloc&) {
      end->failure = "not enough memory";
      r = FAILED;
    } catch (const std::exception& e) {
      end->failure = e.what();
      r = FAILED;
    } catch (...) {
      end->failure = "unknown error";
      r = FAILED;
    }
    end->outcome.store(r);
  });

  // Short work shows no dialog; until it shows, the loop takes no user input, so nothing the work reads
  // changes under it.
  const int dialog_after_ms = 150;
  QElapsedTimer clock;
  clock.start();
  std::unique_ptr<QProgressDialog> dialog;
  bool cancelled = false;
  int shown_step = -1;
  while (end->outcome.load() < 0) {
    if (!cancelled && !dialog && clock.elapsed() >= dialog_after_ms) {
      dialog.reset(new QProgressDialog(window));
      dialog->setWindowTitle(title);
      dialog->setWindowModality(Qt::WindowModal);
      dialog->setAutoReset(false);
      dialog->setAutoClose(false);
      dialog->setMinimumDuration(0);
      dialog->setObjectName("work progress");
      shown_step = -1;
      dialog->show();
    }
    if (dialog) {
      const int s = progress->step.load();
      if (s != shown_step && s >= 0 && s < int(step_labels.size())) {
        dialog->setLabelText(step_labels[std::size_t(s)]);
        shown_step = s;
      }
      const long long total = progress->total.load(), done = progress->done.load();
      if (total > 0) {
        dialog->setRange(0, 1000);
        dialog->setValue(int(std::min<long long>(1000, done * 1000 / total)));
      } else {
        dialog->setRange(0, 0);  // a busy bar: the step's length is not known
      }
      if (dialog->wasCanceled()) {
        if (progress->can_cancel.load()) {
          cancelled = true;
          progress->cancel.store(true);
          dialog.reset();
          if (leave_on_cancel) return CANCELLED;
        } else {
          dialog.reset();  // too late to stop: the dialog comes back
        }
      }
    }
    QEventLoop pause;
    QTimer::singleShot(20, &pause, &QEventLoop::quit);
    pause.exec(dialog ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
  }
  const int r = end->outcome.load();
  if (r == FAILED) failure = QString::fromStdString(end->failure);
  return static_cast<Outcome>(r);
}

}  // namespace Ruvex
