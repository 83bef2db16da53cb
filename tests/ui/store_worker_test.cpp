/*
 * Checks StoreWorker, which runs jobs against a LibraryStore off the posting thread and hands each
 * job's result to a continuation back on the posting thread. Each test posts jobs, then pumps the
 * Qt event loop until isIdle reports true, because continuations arrive only through that loop.
 * The tests cover the order of jobs and results, what destroying the worker does to pending work,
 * and continuations whose owner QObject is gone.
 */
#include "ui/store_worker.h"

#include "support/temporary_container.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace ui {
namespace {

// Members are built in declaration order, so home must come before store, which is made from
// home's container path.
class StoreWorkerTest : public ::testing::Test {
protected:
    testing_support::TemporaryContainer home;
    library::LibraryStore store{home.container()};
};

TEST_F(StoreWorkerTest, JobsRunInOrderOffThisThreadAndTheirResultsComeBackInOrder) {
    StoreWorker worker(store);
    std::vector<int> ran;  // written by the store's thread only
    std::vector<int> applied;
    for (int job = 0; job < 50; ++job)
        worker.post(
            &worker,
            [&ran, job, expected = &store](library::LibraryStore& given) {
                EXPECT_EQ(&given, expected);
                ran.push_back(job);
                return std::this_thread::get_id();
            },
            [&applied, job](std::thread::id ranOn) {
                EXPECT_NE(ranOn, std::this_thread::get_id());
                applied.push_back(job);
            });
    // No events have been processed yet, so the results cannot all have been applied and the
    // worker must still report work outstanding.
    EXPECT_FALSE(worker.isIdle());
    while (!worker.isIdle()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::vector<int> expected(50);
    for (int job = 0; job < 50; ++job) expected[size_t(job)] = job;
    EXPECT_EQ(ran, expected);
    EXPECT_EQ(applied, expected);
}

TEST_F(StoreWorkerTest, ClosingRunsThePostedJobsButNoLongerTheirContinuations) {
    int ran = 0;
    int applied = 0;
    {
        StoreWorker worker(store);
        for (int job = 0; job < 5; ++job)
            worker.post(
                &worker,
                [&ran](library::LibraryStore&) {
                    // The sleep keeps jobs queued when the worker leaves scope, so its destructor
                    // must still run all five before returning.
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    return ++ran;
                },
                [&applied](int) { ++applied; });
    }
    // Gives any queued continuation a chance to arrive; applied staying 0 shows that none was
    // delivered after the worker was gone.
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 5);
    EXPECT_EQ(applied, 0);
}

TEST_F(StoreWorkerTest, AContinuationWhoseOwnerIsGoneIsDroppedAndTheOthersStillRun) {
    StoreWorker worker(store);
    auto owner = std::make_unique<QObject>();
    std::vector<int> applied;
    for (int job = 0; job < 3; ++job)
        worker.post(
            job == 1 ? owner.get() : &worker, [job](library::LibraryStore&) { return job; },
            [&applied](int job) { applied.push_back(job); });
    // The owner dies before the event loop runs, so job 1's result has no receiver and only jobs 0
    // and 2 are applied.
    owner.reset();
    while (!worker.isIdle()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(applied, (std::vector<int>{0, 2}));
}

}  // namespace
}  // namespace ui
