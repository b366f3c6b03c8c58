// The install rules lay the program out where the hosts look for it, and the Debian package holds
// the same files.
#include "host_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace hosts {
namespace {

namespace fs = std::filesystem;

std::string Contents(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Standard output of a shell command. The exit status is dropped, so a command that fails shows up
// only as text missing from the checks that follow.
std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

class InstallTest : public HostTest {};

TEST_F(InstallTest, PutsTheHackItsSettingsAndItsDesktopEntryWhereTheHostsLook)
{
    struct stat hack {};
    ASSERT_EQ(stat(Hack().c_str(), &hack), 0);
    // The bit for others counts because the hosts run as the user nobody when the tests run as
    // root.
    EXPECT_TRUE(hack.st_mode & S_IXOTH);
    const std::string xml = Contents(Staged(kInstalledXmlFolder) + "/sparkdrift.xml");
    // Plain substring search: the order and spacing of the attributes must match exactly, but a
    // range is not tied to its option.
    for (const char* part : {"<command arg=\"--root\"/>", "arg=\"--count %\"", "low=\"6\" high=\"1000\" default=\"100\"",
                             "arg=\"--space %\"", "low=\"200\" high=\"3000\" default=\"1000\"",
                             "arg=\"--max-fps %\"", "low=\"10\" high=\"120\" default=\"60\""})
        EXPECT_NE(xml.find(part), std::string::npos) << part;
    const std::string desktop = Contents(Staged(kInstalledDesktopFolder) + "/sparkdrift.desktop");
    // The added newline makes the value end where the line ends, so an extra argument after --root
    // would fail.
    for (const std::string& line : {std::string("Exec=") + kInstalledHack + " --root", std::string("TryExec=") + kInstalledHack,
                                   std::string("Categories=Screensaver;")})
        EXPECT_NE(desktop.find(line + "\n"), std::string::npos) << line << "\n" << desktop;
}

TEST_F(InstallTest, TheDebianPackageHoldsTheSameFiles)
{
    const std::string folder = Home() + "/package";
    // Packaging gets 120 seconds instead of the default 20. Its output is discarded, so a failure
    // shows just the exit code.
    ASSERT_EQ(RunHostCommand({SPARKDRIFT_CPACK, "-G", "DEB", "-B", folder, "--config",
                              std::string(SPARKDRIFT_BUILD_DIR) + "/CPackConfig.cmake"},
                             {}, 120s),
              0);
    std::string package;
    // The package's file name is not assumed, just its extension; the name stays empty when there
    // is none, which the next check catches.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".deb")
            package = entry.path().string();
    ASSERT_FALSE(package.empty());
    const std::string listing = Output("dpkg-deb --contents '" + package + "'");
    // dpkg-deb lists paths relative to the root, as in ./usr, hence the leading dot. The newline
    // keeps a longer path with the same beginning from matching.
    for (const std::string& path : {std::string(kInstalledHack), std::string(kInstalledXmlFolder) + "/sparkdrift.xml",
                                   std::string(kInstalledDesktopFolder) + "/sparkdrift.desktop"})
        EXPECT_NE(listing.find("." + path + "\n"), std::string::npos) << path << "\n" << listing;
    const std::string depends = Output("dpkg-deb --field '" + package + "' Depends");
    // Only the package names are looked for, so version limits in the field do not matter.
    for (const char* dependency : {"libegl1", "libx11-6", "fonts-ipafont-gothic"})
        EXPECT_NE(depends.find(dependency), std::string::npos) << depends;
}

} // namespace
} // namespace hosts
