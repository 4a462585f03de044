#include "platform/os/instance.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

TEST(OsSingleInstance, SecondProcessHandsItsArgumentsToTheFirst) {
    const testdata::TempFolder folder; // its own, since several test runs may share the machine
    os_SingleInstance first("QuillanTestFrame", folder.Path().string());
    ASSERT_TRUE(first.IsFirst());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        os_SingleInstance second("QuillanTestFrame", folder.Path().string());
        const bool sent = !second.IsFirst() && second.SendArguments({"/home/a b/x;$(y).qn", ""});
        _exit(sent ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::vector<std::vector<std::string>> received;
    for (int i = 0; i < 100 && received.empty(); ++i) {
        received = first.ReceiveArguments();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], (std::vector<std::string>{"/home/a b/x;$(y).qn", ""}));
    EXPECT_TRUE(first.ReceiveArguments().empty());
}

TEST(OsSingleInstance, LockWhoseHolderDoesNotListenIsTakenOver) {
    const testdata::TempFolder temporary;
    const std::string folder = temporary.Path().string();
    {
        os_SingleInstance first("QuillanSilent", folder);
        ASSERT_TRUE(first.IsFirst());
        // The holder stops listening but keeps the lock.
        std::filesystem::remove(folder + "/QuillanSilent.socket");
        os_SingleInstance second("QuillanSilent", folder);
        EXPECT_TRUE(second.IsFirst());
        EXPECT_GE(second.GetDescriptor(), 0);
    }
    os_SingleInstance again("QuillanSilent", folder);
    EXPECT_TRUE(again.IsFirst());
}

} // namespace
