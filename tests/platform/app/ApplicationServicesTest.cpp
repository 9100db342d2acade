/*
 * Checks which addresses an application may open, how the desktop services hand one to an external
 * opener program, and how the static Application calls reach whichever services are installed. The
 * desktop test runs a real shell script from a temporary directory and compares what it recorded
 * with the address sent. The Application test installs a recording fake and ends by putting the
 * default services back, because the installed services outlast a single call.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/app/AddressPolicy.h"
#include "platform/app/Application.h"
#include "platform/app/DesktopApplicationServices.h"
#include "platform/app/HeadlessApplicationServices.h"
#include "platform/engine/Log.h"

namespace gr {
namespace {

TEST(AddressPolicyTest, OnlyWebAndStoreAddressesPass) {
    struct Case {
        const char* address;
        bool allowed;
    };
    const Case cases[] = {
        {"https://example.com/page?x=1", true},
        {"http://example.com", true},
        {"market://details?id=com.gravityrover.game", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"https://exa mple.com", false},
        {"https://example.com/\n--help", false},
        {"https:example.com", false},
        {"https://", false},
        {"example.com", false},
        {"", false},
        {"-h", false},
    };
    for (const Case& c : cases) EXPECT_EQ(AddressPolicy::allowed(c.address), c.allowed) << c.address;
    // The 8 characters of the prefix push this address past MAX_LENGTH, so it is too long even
    // though its scheme is allowed.
    EXPECT_FALSE(AddressPolicy::allowed("https://" + std::string(AddressPolicy::MAX_LENGTH, 'a')));
}

TEST(DesktopApplicationServicesTest, TheOpenerGetsTheAddressAsItsOnlyArgument) {
    const auto dir = std::filesystem::temp_directory_path() / ("gr-opener-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto script = dir / "opener";
    const auto out = dir / "args";
    // The script records its argument count and its first argument on separate lines. The unnamed
    // stream closes at the end of this statement, so the file is complete and no longer open for
    // writing when it is run.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);

    DesktopApplicationServices services("com.example.test", script.string());
    // Shell syntax in an address reaches the opener as plain text.
    const std::string address = "https://example.com/a;touch${IFS}x`id`";
    EXPECT_EQ(services.OpenURL(address), OpenUrlResult::Opened);
    // The script runs in a process of its own, so its output is read only after it has finished.
    services.waitForOpeners();
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "1\n" + address + "\n");

    LogCapture log;
    EXPECT_EQ(services.OpenURL("file:///etc/passwd"), OpenUrlResult::Refused);
    EXPECT_TRUE(log.contains("only http, https and market")) << log.text();
    // An allowed address whose opener cannot be started gives Failed, which keeps it apart from a
    // Refused one.
    DesktopApplicationServices missing("x", (dir / "no-such-opener").string());
    EXPECT_EQ(missing.OpenURL("https://example.com"), OpenUrlResult::Failed);
    std::filesystem::remove_all(dir);

    EXPECT_EQ(services.identifier(), "com.example.test");
    EXPECT_EQ(services.screenRefreshRate(), 60);  // no video in tests
    services.setTargetFrameRate(30);
    EXPECT_EQ(services.targetFrameRate(), 30);
    EXPECT_FALSE(services.quitRequested());
    services.Quit();
    EXPECT_TRUE(services.quitRequested());
}

TEST(ApplicationTest, TheInstalledServicesAnswerAndTheHeadlessOnesByDefault) {
    EXPECT_EQ(Application::identifier(), DEFAULT_APP_IDENTIFIER);
    HeadlessApplicationServices fake("com.example.fake", 144);
    Application::setServices(&fake);
    EXPECT_EQ(Application::OpenURL("market://details?id=" + Application::identifier()), OpenUrlResult::Opened);
    EXPECT_EQ(Application::OpenURL("ftp://example.com"), OpenUrlResult::Refused);
    EXPECT_EQ(fake.opened(), (std::vector<std::string>{"market://details?id=com.example.fake"}));
    Application::setTargetFrameRate(Application::screenRefreshRate());
    EXPECT_EQ(fake.targetFrameRate(), 144);
    Application::Quit();
    EXPECT_TRUE(fake.quitRequested());
    // The fake is a local, so it has to be uninstalled before it goes out of scope; null brings
    // the default services back.
    Application::setServices(nullptr);
    EXPECT_EQ(Application::identifier(), DEFAULT_APP_IDENTIFIER);
}

}  // namespace
}  // namespace gr
