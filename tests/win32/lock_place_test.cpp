// Where the one-copy lock may live: every way of writing the local display gives one name, and only
// a directory of this user's that no one else may enter counts as private.
#include "win32/display_identity.h"
#include "win32/private_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Checks two functions against tables of plain values, with no real display or folder involved.
// The first test compares the text made from a display string; the second passes mode bits, an
// owner and the fixed user 1000, and takes an empty problem text as private.
TEST(CanonicalDisplayName, NamesEachServerOneWay)
{
    // Screen numbers and leading zeros drop out, so ":00.1" gives ":0", yet "localhost:10" keeps
    // its host and ":1x", which is no number, comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {":1", ":1"},           {":1.0", ":1"},       {":1.2", ":1"},         {"unix:1", ":1"},
        {"unix:1.0", ":1"},     {"unix/:1", ":1"},    {"local/:1", ":1"},     {":01", ":1"},
        {":0", ":0"},           {":00.1", ":0"},      {":12", ":12"},         {"localhost:10", "localhost:10"},
        {"localhost:10.0", "localhost:10"},           {"tcp/localhost:10", "localhost:10"},
        {"otherhost:0.1", "otherhost:0"},             {"[::1]:3", "[::1]:3"}, {"", ""},
        {"weird", "weird"},     {":x", ":x"},         {":1x", ":1x"},
    };
    for (const auto& [display, expected] : cases)
        EXPECT_EQ(win32::CanonicalDisplayName(display), expected) << display;
    EXPECT_EQ(win32::CanonicalDisplayName(nullptr), "");
}

TEST(PrivateFolderProblem, OnlyAnOwnDirectoryClosedToOthersIsPrivate)
{
    struct Case {
        unsigned mode, owner;
        bool trusted;
    };
    // One bit for group or others is enough to fail, as 0750 and 0701 show. Owner 0 is refused for
    // user 1000 just as 65534 is.
    const Case cases[] = {
        {S_IFDIR | 0700, 1000, true},  {S_IFDIR | 0500, 1000, true},  {S_IFDIR | 0750, 1000, false},
        {S_IFDIR | 0701, 1000, false}, {S_IFDIR | 01777, 1000, false}, {S_IFDIR | 0700, 0, false},
        {S_IFDIR | 0700, 65534, false}, {S_IFREG | 0600, 1000, false}, {S_IFLNK | 0777, 1000, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(win32::PrivateFolderProblem(c.mode, c.owner, 1000).empty(), c.trusted) << std::oct << c.mode << " "
                                                                                         << std::dec << c.owner;
}

} // namespace
