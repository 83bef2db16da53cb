#include "bridge/instance_lock.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

TEST(InstanceLock, OneCopyOfABundleServesAContainerUntilItEnds) {
    testing_support::TempDir container, otherContainer;
    EXPECT_FALSE(bridge::instanceRunning(container.path(), "/opt/One.app")) << "no lock file yet";
    auto first = bridge::InstanceLock::acquire(container.path(), "/opt/One.app");
    ASSERT_TRUE(first);
    EXPECT_FALSE(bridge::InstanceLock::acquire(container.path(), "/opt/One.app"));
    EXPECT_FALSE(bridge::InstanceLock::acquire(container.path(), "/opt/./One.app/"));
    EXPECT_TRUE(bridge::instanceRunning(container.path(), "/opt/./One.app/"));
    // Asking does not take the lock: the question changes nothing for the holder or a next copy.
    EXPECT_TRUE(bridge::instanceRunning(container.path(), "/opt/One.app"));

    // Another copy of the app, elsewhere, runs beside it; so does this copy for another data folder.
    EXPECT_FALSE(bridge::instanceRunning(container.path(), "/opt/Two.app"));
    EXPECT_TRUE(bridge::InstanceLock::acquire(container.path(), "/opt/Two.app"));
    EXPECT_FALSE(bridge::instanceRunning(otherContainer.path(), "/opt/One.app"));
    EXPECT_TRUE(bridge::InstanceLock::acquire(otherContainer.path(), "/opt/One.app"));

    first.reset();
    EXPECT_FALSE(bridge::instanceRunning(container.path(), "/opt/One.app"));
    EXPECT_TRUE(bridge::InstanceLock::acquire(container.path(), "/opt/One.app"));
}
