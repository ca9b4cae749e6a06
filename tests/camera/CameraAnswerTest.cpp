#include "camera/CameraAnswer.h"
#include "camera/CameraAddress.h"
#include "platform/qt/LibjpegImageControl.h"
#include "tests/support/FakeCameraStore.h"
#include "tests/support/TestPictures.h"
#include "tests/support/TestStation.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

TEST(CameraAddress, IsTakenApart) {
    const std::tuple<const char*, const char*, CameraAddress> cases[] = {
        // a mere host leaves the port
        {"192.168.0.10", "8080", {"192.168.0.10", "8080"}},
        {"  192.168.0.10\t", " 81 ", {"192.168.0.10", "81"}},
        {"\u00A0camera\u3000", "80", {"camera", "80"}},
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
        {"256.1.1.1.1", "80", {"256.1.1.1.1", "80"}}};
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

TEST(CameraAnswer, SaysWhatCameOrWhyNot) {
    JumpingClock clock{at(2006, 11, 15)};
    LibjpegImageControl control(clock);
    const std::string picture = encoded(gradient(640, 48));
    const std::string large = picture + std::string((std::size_t{5} << 20) - picture.size(), 'x');
    const std::string kilos = std::to_string((picture.size() + 512) / 1024) + " kB";
    const std::string noPicture = "not a picture: the answer is not a whole JPEG picture";
    const std::tuple<HttpReply, Ticks, std::string, bool> cases[] = {
        {{true, 200, picture, ""}, 249ms, "640 x 48, " + kilos + ", 0.2 s", true},
        {{true, 200, large, ""}, 12950ms, "640 x 48, 5.0 MB, 13.0 s", true},
        {{false, 0, "", "no answer from the camera"}, 10s, "no answer", false},
        {{false, 0, "", "no connection to the camera"}, 1ms, "no connection", false},
        {{false, 404, "", "HTTP status 404"}, 1ms, "HTTP status 404", true},
        {{false, 200, "", "the answer is empty"}, 1ms, "the answer is empty", true},
        {{true, 200, "<html>Please wait</html>", ""}, 1ms, noPicture, true},
        {{true, 200, picture.substr(0, 500), ""}, 1ms, noPicture, true}};
    for (const auto& [reply, took, text, answered] : cases) {
        const CameraAnswer answer = finish(clock, judgeAnswer(control, reply, took));
        EXPECT_EQ(answer.text(), text);
        EXPECT_EQ(answer.answered, answered) << text;
        EXPECT_EQ(answer.isPicture(), answer.bytes > 0) << text;
    }
    HttpReply damaged{true, 200, picture, ""};
    damaged.body.replace(picture.size() / 2, 40, std::string(40, '\0'));
    const CameraAnswer answer = finish(clock, judgeAnswer(control, damaged, 1ms));
    EXPECT_TRUE(answer.text().starts_with("the picture is damaged: ")) << answer.text();
}

/// The line below the camera's buttons.
struct CameraLine : testing::Test {
    explicit CameraLine(WallTime start = at(2006, 11, 15, 8, 0), bool recording = false)
        : s(start) {
        s.store.values["Settings/FillGaps"] = "0";
        s.start(recording);
        s.clock.run(1s);
    }
    void runUntil(int hour, int minute, int second) {
        s.clock.runUntil(at(2006, 11, 15, hour, minute, second));
    }
    std::string line() const { return s.panel.lbl_camera.caption; }
    void testFetch() { s.tasks.spawn(s.camera.Command8_Click()); }
    void answerWith(const HttpReply& reply) {
        s.http.answer = [reply](const std::string&) { return reply; };
    }

    TestStation s;
};

TEST_F(CameraLine, TellsWhatATestFetchBrought) {
    answerWith({true, 200, encoded(gradient(1280, 960)), ""});
    testFetch();
    EXPECT_EQ(line(), "testing...");
    s.clock.run(1s);
    EXPECT_TRUE(line().starts_with("1280 x 960, ")) << line();
    EXPECT_TRUE(line().ends_with(" kB, 0.1 s")) << line(); // 50 ms
    EXPECT_EQ(s.views.latest.filename(), "full.jpg");
    answerWith({false, 503, "", "HTTP status 503"});
    testFetch();
    s.clock.run(1s);
    EXPECT_EQ(line(), "HTTP status 503");
    ASSERT_EQ(s.op.told.size(), 1U);
    EXPECT_TRUE(s.op.told[0].starts_with("The camera sent no picture: HTTP status 503.\n"));
    s.panel.txtIp.text = "10.0.0.7";
    s.camera.txtIp_Change();
    EXPECT_EQ(line(), "") << "that was another camera's";
    s.http.latency = 20s;
    testFetch();
    s.clock.run(5s);
    {
        const Busy::Hold run(s.busy);
        EXPECT_FALSE(s.panel.Command8.enabled) << "it would do nothing";
        s.clock.run(20s);
        EXPECT_EQ(line(), "not tested: the station is busy");
    }
    EXPECT_TRUE(s.panel.Command8.enabled);
    EXPECT_EQ(s.op.told.size(), 1U) << "it gave way";
}

TEST_F(CameraLine, TellsWhatBecameOfTheRecordingSwitch) {
    s.switches.latency = 1s;
    s.camera.Command5_Click();
    s.camera.Command7_Click();
    EXPECT_EQ(line(), "switching...");
    s.clock.run(1500ms);
    EXPECT_EQ(line(), "recording switched on");
    s.switches.answer = [](auto&) { return FakeHttp::failed("no answer from the camera"); };
    s.clock.run(1s);
    EXPECT_EQ(line(), "no answer");
    EXPECT_EQ(s.switches.urls.back(), "http://192.168.0.10:80/cgi/live_s_hide2.cgi?rec=0");
}

TEST_F(CameraLine, ALiveViewWithoutACameraSaysSoOnce) {
    const std::vector<std::string> logged = s.logged();
    const auto answerFor = [&](std::chrono::seconds span, const HttpReply& reply) {
        answerWith(reply);
        s.clock.run(span);
        return line();
    };
    runUntil(8, 1, 0);
    s.panel.chkLive.ticked = true;
    EXPECT_EQ(answerFor(2s, FakeHttp::failed("no connection to the camera")),
              "live view: no connection since 08:01:00");
    EXPECT_EQ(s.views.liveText, line());
    s.camera.Command5_Click();
    s.clock.run(30s);
    EXPECT_EQ(line(), "recording switched on") << "told once";
    const HttpReply silence = FakeHttp::failed("no answer from the camera");
    EXPECT_EQ(answerFor(6s, silence), "live view: no answer since 08:01:00");
    EXPECT_EQ(answerFor(6s, FakeHttp::picture("1")), "");
    EXPECT_EQ(s.views.liveText, "");
    EXPECT_EQ(answerFor(6s, silence).substr(0, 27), "live view: no answer since ");
    s.panel.chkLive.ticked = false;
    s.clock.run(1s);
    EXPECT_EQ(line(), "");
    EXPECT_TRUE(s.op.told.empty());
    EXPECT_EQ(s.logged(), logged);
}

TEST_F(CameraLine, APastedAddressGoesIntoBothFields) {
    s.panel.txtIp.text = "https://camera:8443";
    s.camera.txtIp_Change();
    EXPECT_EQ(s.panel.txtIp.text.get() + " " + s.panel.txtPort.text.get(), "camera 8443");
    EXPECT_EQ(line(), "not https: the camera is asked over plain HTTP");
    s.panel.txtIp.text = "camera ";
    s.camera.txtIp_Change();
    testFetch();
    EXPECT_EQ(s.http.urls.back(), "http://camera :8443/Images/full.jpg") << "typing is left alone";
    s.camera.address_LostFocus();
    EXPECT_EQ(s.panel.txtIp.text.get(), "camera");
}

/// Who shares the one transfer of pictures: captures, the test fetch, the live view and runs. Every
/// answer takes twenty seconds.
struct Turns : CameraLine {
    Turns() : CameraLine(at(2006, 11, 15, 9, 29), true) { s.http.latency = 20s; }
};

TEST_F(Turns, AllButCapturesWaitForEachOther) {
    testFetch();
    testFetch();
    s.clock.run(30s);
    EXPECT_EQ(s.http.requests, 2);
    s.clock.run(15s);
    EXPECT_FALSE(s.views.latest.empty());
    runUntil(9, 32, 0);
    const auto before = s.http.requests;
    s.browser1.answer = [](const std::string&) { return "1,2,r/20061115_092007_00.jpg,"; };
    testFetch();
    s.panel.chkLive.ticked = true;
    s.tasks.spawn(s.imageStore.Test_DL());
    s.clock.run(19s);
    EXPECT_EQ(s.http.requests, before + 1);
    s.clock.run(2min);
    EXPECT_EQ(s.imagesOf("20061115").front(), "20061115_092007_00.jpg");
    EXPECT_GT(s.views.live, 1);
    EXPECT_EQ(s.http.cancelled, 0);
    EXPECT_TRUE(s.op.told.empty());
}

TEST_F(Turns, ACaptureEndsATestFetchAndTheLiveView) {
    runUntil(9, 29, 58);
    testFetch();
    runUntil(9, 30, 40);
    EXPECT_EQ(s.http.cancelled, 1);
    EXPECT_TRUE(s.op.told.empty()) << "taken over, not refused";
    s.panel.chkLive.ticked = true;
    runUntil(10, 0, 40);
    EXPECT_EQ(s.imagesOf("20061115"),
              (std::vector<std::string>{"20061115_093000_00.jpg", "20061115_100000_00.jpg"}));
    EXPECT_EQ(s.countLogged("DownLoad Error"), 0);
}

TEST_F(Turns, ACaptureWaitsForARunsPictureInTransfer) {
    FakeCameraStore camera;
    camera.record("20061115", 9, 10);
    s.browser1.answer = [&](const std::string& url) { return camera.search(url); };
    s.panel.Text1[5].text = "15";
    runUntil(9, 29, 55);
    s.tasks.spawn(s.imageStore.Test_DL());
    runUntil(9, 30, 10);
    EXPECT_TRUE(s.imageStore.transferring());
    EXPECT_EQ(s.http.requests, 1);
    runUntil(9, 30, 30);
    EXPECT_EQ(s.http.requests, 2);
    EXPECT_TRUE(s.http.urls.back().ends_with("full.jpg")) << "it goes before the run's next one";
    s.clock.run(1min);
    EXPECT_EQ(s.http.cancelled, 0);
    EXPECT_EQ(s.http.requests, 3);
    EXPECT_EQ(s.imagesOf("20061115"),
              (std::vector<std::string>{"20061115_091507_00.jpg", "20061115_091607_00.jpg",
                                        "20061115_093000_00.jpg"}));
}

} // namespace
} // namespace orvane::test
