#pragma once

#include "library/library_store.h"

#include <QObject>
#include <QPointer>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

namespace ui {

// The library store on a thread of its own, so that the user-interface thread never waits
// for the disk. Jobs run there one at a time, in the order they were posted; each result
// reaches its continuation on the thread that owns this object, in the same order.
class StoreWorker : public QObject {
    Q_OBJECT

public:
    explicit StoreWorker(library::LibraryStore& store, QObject* parent = nullptr);
    // Runs the jobs already posted to their end (a save in flight is not lost); their
    // continuations are dropped.
    ~StoreWorker() override;

    // `then` runs only while `context` lives: several owners share the store's thread.
    template <typename Job, typename Then>
    void post(const QObject* context, Job job, Then then) {
        using Outcome = std::invoke_result_t<Job&, library::LibraryStore&>;
        ++pending_;
        enqueue(
            [this, context = QPointer<const QObject>(context), job = std::move(job), then = std::move(then)]() mutable {
                std::function<void()> deliver = [outcome = std::make_shared<Outcome>(job(store_)),
                                                 then = std::make_shared<Then>(std::move(then))] {
                    (*then)(std::move(*outcome));
                };
                QMetaObject::invokeMethod(
                    this,
                    [this, context, deliver = std::move(deliver)] {
                        --pending_;
                        if (context) deliver();
                        if (pending_ == 0) emit idle();
                    },
                    Qt::QueuedConnection);
            });
    }

    // Every posted job has run and its continuation too.
    bool isIdle() const { return pending_ == 0; }
    // Jobs posted whose continuation has not run yet.
    int pendingJobs() const { return pending_; }

signals:
    void idle();

private:
    void enqueue(std::function<void()> job);
    void run();

    library::LibraryStore& store_;
    int pending_ = 0;  // on the owning thread only

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace ui
