#include "tests/support/TestPictures.h"
#include "tests/support/TestWindow.h"
#include "ui/pictures/FirstRun.h"

#include <QClipboard>
#include <QCommandLinkButton>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTabWidget>

namespace orvane::test {
namespace {

class FirstRunUi : public testing::Test {
  protected:
    JumpingClock clock{at(2006, 11, 15)};
    FakeOperator op{clock};

    static QString state(const Window& w, const char* step) {
        return find<QCommandLinkButton>(w.main, step).description();
    }
};

TEST_F(FirstRunUi, TheStepsAreLiveAndLeadToTheirControls) {
    Window w(op);
    QApplication::processEvents();
    auto& card = find<FirstRun>(w.main, "firstRun");
    EXPECT_TRUE(card.isVisible());
    EXPECT_EQ(find<QLabel>(w.main, "lbl_first").text(), "Before pictures can be recorded");
    EXPECT_EQ(state(w, "cmd_first_3"), "09:00 to 17:00 every 30 min");
    type(find<QLineEdit>(w.main, "Text1_2"), "8");
    w.clock.run(1s);
    EXPECT_EQ(state(w, "cmd_first_3"), "You must be Start Time < End Time.");

    auto& pages = find<QTabWidget>(w.main, "pages");
    auto& camera = find<QWidget>(w.main, "cmd_first_1");
    camera.setFocus();
    QTest::keyClick(&camera, Qt::Key_Space);
    EXPECT_EQ(pages.currentIndex(), 1);
    EXPECT_TRUE(find<QWidget>(w.main, "txtIp").hasFocus());
    click(w.main, "cmd_first_3");
    EXPECT_EQ(pages.currentIndex(), 0);
    EXPECT_TRUE(find<QWidget>(w.main, "Text1_2").hasFocus());
    QTest::keyClick(&w.main, Qt::Key_2, Qt::AltModifier);
    auto& folder = find<QWidget>(w.main, "Command3");
    EXPECT_TRUE(QTest::qWaitFor([&] { return folder.hasFocus(); }, 2000)); // it is seen pressed

    type(find<QLineEdit>(w.main, "Text1_2"), "17");
    click(w.main, "Command1");
    w.clock.run(1s);
    EXPECT_FALSE(find<QWidget>(w.main, "cmd_first_2").isEnabled()) << "locked while recording";
    EXPECT_TRUE(camera.isEnabled());
}

TEST_F(FirstRunUi, GivesWayToPictures) {
    Window w(op);
    auto& card = find<FirstRun>(w.main, "firstRun");
    auto& area = *w.main.findChild<PictureArea*>();
    const auto windowMenu = [&] {
        for (const char* name : {"mnuWindowCascade", "mnuWindowTile", "mnuWindowCloseAll"})
            EXPECT_EQ(w.main.findChild<QAction*>(name)->isEnabled(), !area.isEmpty()) << name;
    };
    windowMenu();
    const std::filesystem::path file = w.dataFolder() / "one.jpg";
    writeFile(file, encoded(gradient(64, 48)));
    w.pictures.openImage(file);
    w.pictures.showLatest(file);
    EXPECT_FALSE(card.isVisible());
    windowMenu();
    delete area.subWindowList().first();
    EXPECT_FALSE(card.isVisible());
    area.subWindowList().first()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(card.isVisible());
    windowMenu();
}

TEST_F(FirstRunUi, FitsASmallScreen) {
    Window w(op);
    w.main.resize(910, 512);
    QApplication::processEvents();
    const auto& card = find<FirstRun>(w.main, "firstRun");
    for (const char* name : {"lbl_first", "cmd_first_1", "cmd_first_2", "cmd_first_3"}) {
        const auto& part = find<QWidget>(w.main, name);
        const QRect place(part.mapTo(&card, QPoint()), part.size());
        EXPECT_TRUE(card.rect().contains(place)) << name;
        EXPECT_GE(part.height(), part.heightForWidth(part.width())) << name;
    }
}

/// The camera's fields and the line below its buttons.
TEST_F(FirstRunUi, ThePastedAddressIsRewrittenBeforeTheEye) {
    Window w(op);
    find<QTabWidget>(w.main, "pages").setCurrentIndex(1);
    auto& address = find<QLineEdit>(w.main, "txtIp");
    auto& port = find<QLineEdit>(w.main, "txtPort");
    QApplication::clipboard()->setText(" https://user:secret@10.0.0.7:8443/Images/full.jpg\n");
    address.setFocus();
    address.selectAll();
    address.paste();
    EXPECT_EQ(address.text(), "10.0.0.7");
    EXPECT_EQ(port.text(), "8443");
    EXPECT_EQ(find<QLabel>(w.main, "lbl_camera").text(),
              "not https: the camera is asked over plain HTTP");
    type(address, "http://camera/x");
    EXPECT_EQ(address.text(), "http://camera/x") << "typing is left alone";
    QTest::keyClick(&address, Qt::Key_Tab);
    EXPECT_EQ(address.text(), "camera");
    EXPECT_EQ(port.text(), "80");
    type(port, " 8080 ");
    QTest::keyClick(&port, Qt::Key_Tab);
    EXPECT_EQ(port.text(), "8080");
    w.settings.writeSetup();
    EXPECT_EQ(w.store.values["Settings/IP"], "camera");
    EXPECT_EQ(w.store.values["Settings/IP-Port"], "8080");
    w.http.answer = [](const std::string&) { return FakeHttp::failed("no answer"); };
    click(w.main, "Command8");
    EXPECT_EQ(find<QLabel>(w.main, "lbl_camera").text(), "testing...");
    w.clock.run(1s);
    EXPECT_EQ(find<QLabel>(w.main, "lbl_camera").text(), "no answer");
    const Busy::Hold capturing(w.busy);
    EXPECT_FALSE(find<QWidget>(w.main, "Command8").isEnabled());
}

TEST_F(FirstRunUi, TheLineAtTheStartTakesRoomOnlyWhenItTells) {
    Window w(op);
    auto& line = find<QLabel>(w.main, "lbl_start");
    EXPECT_FALSE(line.isVisible());
    w.panel.lbl_start.caption = "The camera answers: 1280 x 960, 49 kB";
    EXPECT_TRUE(line.isVisible());
    EXPECT_EQ(line.text(), "The camera answers: 1280 x 960, 49 kB");
    click(w.main, "Command1");
    click(w.main, "Command2");
    EXPECT_FALSE(line.isVisible());
}

TEST_F(FirstRunUi, AFailingLiveViewIsToldWhereItsPictureIs) {
    Window w(op);
    const std::string picture = encoded(gradient(64, 48));
    w.pictures.tellLive("live view: no answer since 08:00:05");
    w.pictures.showLive(picture);
    auto& age = find<QLabel>(w.main, "imageAge");
    EXPECT_EQ(age.text(), "0 s ago");
    w.pictures.tellLive("live view: no answer since 08:00:05");
    w.clock.run(2s);
    EXPECT_EQ(age.text(), "live view: no answer since 08:00:05");
    w.pictures.showLive(picture);
    EXPECT_EQ(age.text(), "0 s ago");
    const std::filesystem::path file = w.dataFolder() / "one.jpg";
    writeFile(file, picture);
    w.pictures.showLatest(file);
    w.pictures.tellLive("live view: no answer since 08:00:05");
    EXPECT_EQ(age.text(), "0 s ago") << "that is no picture of the live view";
}

} // namespace
} // namespace orvane::test
