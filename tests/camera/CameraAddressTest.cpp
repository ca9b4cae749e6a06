#include "camera/CameraAddress.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

TEST(CameraAddress, IsTakenApart) {
    struct Case {
        const char *text, *port;
        CameraAddress expected;
    };
    const Case cases[] = {
        // a mere host leaves the port
        {"192.168.0.10", "8080", {"192.168.0.10", "8080"}},
        {"  192.168.0.10\t", " 81 ", {"192.168.0.10", "81"}},
        {"\xC2\xA0"
         "camera\xE3\x80\x80",
         "80",
         {"camera", "80"}},
        {"camera.local:8080", "80", {"camera.local", "8080"}},
        {"camera:", "81", {"camera", "81"}},
        {"camera/Images/full.jpg", "81", {"camera", "81"}},
        // a page's address tells its port, or has the usual one
        {"http://192.168.0.10:8080/Images/full.jpg", "80", {"192.168.0.10", "8080"}},
        {"http://192.168.0.10/Images/full.jpg", "8080", {"192.168.0.10", "80"}},
        {" HTTP://camera/ ", "8080", {"camera", "80"}},
        {"http://camera:/", "8080", {"camera", "80"}},
        {"http://camera?x=1:2", "80", {"camera", "80"}},
        {"http://camera#top", "80", {"camera", "80"}},
        {"http://user:password@camera:81/x", "80", {"camera", "81"}},
        {"user:p@ss@camera", "80", {"camera", "80"}},
        {"rtsp://camera:554/live", "80", {"camera", "554"}},
        {"https://camera/", "8080", {"camera", "80", true}},
        {"https://camera:8443/", "80", {"camera", "8443", true}},
        // brackets stay, and the colons of such a number are no port's
        {"[fe80::1]", "81", {"[fe80::1]", "81"}},
        {"http://[fe80::1]:8080/", "80", {"[fe80::1]", "8080"}},
        {"http://[fe80::1]/", "8080", {"[fe80::1]", "80"}},
        {"fe80::1", "80", {"fe80::1", "80"}},
        // what cannot be taken apart stays to be seen
        {"", "80", {"", "80"}},
        {"   ", "", {"", ""}},
        {"http://", "81", {"http://", "81"}},
        {"http:///x", "81", {"http:///x", "81"}},
        {"camera:port", "80", {"camera:port", "80"}},
        {"camera:123456", "80", {"camera:123456", "80"}},
        {"a b", "80", {"a b", "80"}},
        {"256.1.1.1.1", "80", {"256.1.1.1.1", "80"}},
    };
    for (const auto& [text, port, expected] : cases) {
        const CameraAddress address = splitAddress(text, port);
        EXPECT_EQ(address.host, expected.host) << text;
        EXPECT_EQ(address.port, expected.port) << text;
        EXPECT_EQ(address.wasHttps, expected.wasHttps) << text;
        const CameraAddress again = splitAddress(address.host, address.port);
        EXPECT_EQ(again.host, address.host) << text << ": a second look changes nothing";
        EXPECT_EQ(again.port, address.port) << text;
    }
}

TEST(CameraAddress, APasteIsToldFromTyping) {
    EXPECT_FALSE(isPasted("", "h"));
    EXPECT_FALSE(isPasted("camea", "camera"));
    EXPECT_FALSE(isPasted("camera", "came"));
    EXPECT_FALSE(isPasted("camera", "x")) << "typed over a selection";
    EXPECT_FALSE(isPasted("", "\xE7\xA9\xBA")) << "one character of three bytes";
    EXPECT_FALSE(isPasted("aa", "aaa"));
    EXPECT_TRUE(isPasted("", "http://a/"));
    EXPECT_TRUE(isPasted("192.168.0.10", "http://a/")) << "shorter than what it replaces";
    EXPECT_TRUE(isPasted("http://", "http://a/b"));
}

} // namespace
} // namespace orvane::test
