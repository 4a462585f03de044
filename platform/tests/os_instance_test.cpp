#include "platform/os/instance.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// The lock alone decides: a holder that does not listen (it is starting, or it stopped) is
// never taken over, and its socket stays; once it listens, a later start reaches it.
TEST(OsSingleInstance, ALiveHolderIsNeverTakenOver) {
    const testdata::TempFolder temporary;
    const std::string folder = temporary.Path().string();
    {
        os_SingleInstance first("QuillanSilent", folder);
        ASSERT_TRUE(first.IsFirst());
        std::filesystem::remove(folder + "/QuillanSilent.socket");
        std::ofstream(folder + "/QuillanSilent.socket") << "";
        os_SingleInstance second("QuillanSilent", folder);
        EXPECT_FALSE(second.IsFirst());
        EXPECT_LT(second.GetDescriptor(), 0);
        EXPECT_FALSE(second.SendArguments({"a.qn"}, std::chrono::milliseconds(100)));
        EXPECT_TRUE(std::filesystem::exists(folder + "/QuillanSilent.socket"));
    }
    os_SingleInstance again("QuillanSilent", folder);
    EXPECT_TRUE(again.IsFirst());
}

// The query answers for a held and a free name and takes no lock: a start after it is first
// exactly when the name was free, and the holder keeps its lock.
TEST(OsSingleInstance, IsHeldAsksWithoutTakingTheLock) {
    const testdata::TempFolder temporary;
    const std::string folder = temporary.Path().string();
    EXPECT_FALSE(os_SingleInstance::IsHeld("QuillanQuery", folder));
    {
        os_SingleInstance holder("QuillanQuery", folder);
        ASSERT_TRUE(holder.IsFirst());
        EXPECT_TRUE(os_SingleInstance::IsHeld("QuillanQuery", folder));
        EXPECT_FALSE(os_SingleInstance::IsHeld("QuillanOther", folder));
        const os_SingleInstance later("QuillanQuery", folder);
        EXPECT_FALSE(later.IsFirst());
    }
    EXPECT_FALSE(os_SingleInstance::IsHeld("QuillanQuery", folder));
    const os_SingleInstance next("QuillanQuery", folder);
    EXPECT_TRUE(next.IsFirst());
}

// Each display has its own first instance.
TEST(OsSingleInstance, TheNameIncludesTheDisplay) {
    const char* old = std::getenv("DISPLAY");
    const std::string restore = old ? old : "";
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("DISPLAY", ":1", 1);
    const std::string first = os_SessionInstanceName("QuillanFrame");
    ::setenv("DISPLAY", "remote/host:10.0", 1);
    const std::string second = os_SessionInstanceName("QuillanFrame");
    if (old)
        ::setenv("DISPLAY", restore.c_str(), 1);
    else
        ::unsetenv("DISPLAY");
    EXPECT_EQ(first, "QuillanFrame-_1");
    EXPECT_EQ(second, "QuillanFrame-remote_host_10_0");
}

} // namespace
