// The one-copy lock against another local user: whatever that user plants in the shared temporary
// folder or in a runtime folder of theirs, this user's copies run, and one copy at a time as before.
// The planting user is `nobody`, switched to with setpriv (util-linux), as the tests run as root.
#include "e2e_fixture.h"

#include "child_process.h"

#include <filesystem>

#include <unistd.h>

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOtherUser = "65534"; // nobody

// A process of the other user: runs `script` in sh (umask 0) in a process group of its own, which
// lives until this object is destroyed.
class OtherUsersProcess : public testsupport::ChildProcess {
public:
    explicit OtherUsersProcess(const std::string& script)
        : ChildProcess({"setpriv", std::string("--reuid=") + kOtherUser, std::string("--regid=") + kOtherUser,
                        "--clear-groups", "sh", "-c", "umask 0; " + script},
                       InOwnGroup())
    {
    }

private:
    static testsupport::ChildOptions InOwnGroup()
    {
        testsupport::ChildOptions options;
        options.ownProcessGroup = true;
        return options;
    }
};

struct PlantCase {
    const char* name;
    // What the other user runs; $T is the shared temporary folder, $R a runtime folder of the other
    // user's, $D the display as DISPLAY gives it, $U this user's id. It ends in a command that lasts.
    const char* script;
    const char* planted;    // the path that shows the plant is done, $T, $R, $D, $U as above
    bool runtimeFolderIsTheirs; // XDG_RUNTIME_DIR is $R, else unset
    bool oneCopyStillHolds;     // a second copy still exits with 1
};

class LockOwnerTest : public SaverTest, public testing::WithParamInterface<PlantCase> {
protected:
    LockOwnerTest()
    {
        for (const CTempFolder* folder : {&m_shared, &m_theirs})
            fs::permissions(folder->Path(), fs::perms::all | fs::perms::sticky_bit);
    }
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "acting as another user needs root";
    }
    std::string Expand(std::string text) const
    {
        const std::pair<const char*, std::string> names[] = {
            {"$T", m_shared.Path()}, {"$R", m_theirs.Path()}, {"$D", getenv("DISPLAY")}, {"$U", std::to_string(geteuid())}};
        for (const auto& [name, value] : names)
            for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
                text.replace(at, 2, value);
        return text;
    }

    CTempFolder m_shared{"sparkdrift-shared-tmp"};
    CTempFolder m_theirs{"sparkdrift-other-runtime"};
};

TEST_P(LockOwnerTest, AnotherUsersFilesNeitherStopTheSaverNorTurnTheLockOff)
{
    const PlantCase& c = GetParam();
    OtherUsersProcess plant(Expand(c.script));
    const std::string planted = Expand(c.planted);
    ASSERT_TRUE(m_x.WaitUntil([&] { return fs::exists(fs::symlink_status(planted)); }, 10s)) << planted;
    std::this_thread::sleep_for(200ms); // the lock taken after the file was made
    const std::map<std::string, std::string> environment{
        {"TMPDIR", m_shared.Path()}, {"XDG_RUNTIME_DIR", c.runtimeFolderIsTheirs ? m_theirs.Path() : ""}};

    auto first = Start({"/s"}, environment);
    WaitForSaverWindow();
    ASSERT_TRUE(first->Running()) << first->Errors();
    if (c.oneCopyStillHolds) {
        auto second = Start({"/c"}, environment);
        EXPECT_EQ(ExitCodeWithin(*second), 1) << second->Errors();
        EXPECT_EQ(first->Errors(), "");
    } else {
        const std::string said = first->Errors();
        EXPECT_NE(said.find("no private folder for the one-copy lock"), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    m_x.PressKey(XK_a);
    EXPECT_EQ(ExitCodeWithin(*first), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Plants, LockOwnerTest,
    testing::Values(
        // The name the lock once had in the shared folder, made open to all and held.
        PlantCase{"HeldLockInTheSharedFolder", "exec flock \"$T/sparkdrift-mutex-Qlux@$D-$U.lock\" sleep 600",
                  "$T/sparkdrift-mutex-Qlux@$D-$U.lock", false, true},
        // The runtime folder named to the program is not this user's: the lock goes elsewhere.
        PlantCase{"HeldLockInAnotherUsersRuntimeFolder", "exec flock \"$R/sparkdrift-mutex-Qlux@$D.lock\" sleep 600",
                  "$R/sparkdrift-mutex-Qlux@$D.lock", true, true},
        // This user's folder taken first, or a link put in its place: nothing there can be trusted.
        PlantCase{"PrivateFolderMadeByAnotherUser", "mkdir \"$T/sparkdrift-$U\" && exec sleep 600",
                  "$T/sparkdrift-$U", false, false},
        PlantCase{"PrivateFolderALinkOfAnotherUser", "ln -s \"$R\" \"$T/sparkdrift-$U\" && exec sleep 600",
                  "$T/sparkdrift-$U", false, false}),
    [](const testing::TestParamInfo<PlantCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace e2e
