#include "core/StartUp.h"
#include "tests/support/FakeCameraStore.h"
#include "tests/ui/WindowTest.h"
#include "ui/panel/FolderView.h"

#include <QClipboard>
#include <QProgressBar>
#include <QToolButton>

namespace orvane::test {
namespace {

/// The operation panel: first walks over all of its controls, then what single ones do besides.
class PanelUi : public WindowTest {
  protected:
    std::vector<std::pair<std::string, TextBox*>> fields() {
        std::vector<std::pair<std::string, TextBox*>> all{
            {"txt_tz", &p.txt_tz}, {"txt_lat", &p.txt_lat}, {"txt_long", &p.txt_long},
            {"txtIp", &p.txtIp},   {"txtPort", &p.txtPort}, {"txt_find", &p.txt_find}};
        for (std::size_t i = 0; i < p.Text1.size(); ++i)
            all.emplace_back("Text1_" + std::to_string(i), &p.Text1[i]);
        return all;
    }
    QWidget& control(const std::string& name) const { return part(name.c_str()); }

    OperationPanel& p = w.panel;
};

TEST_F(PanelUi, EachTextShowsInTheControlOfItsName) {
    std::vector<std::pair<std::string, Value<std::string>*>> texts{
        {"Label7", &p.Label7.caption},         {"Label11", &p.Label11.caption},
        {"Label12", &p.Label12.caption},       {"Label13", &p.Label13.caption},
        {"lbl_free", &p.lbl_free.caption},     {"lbl_sunrise", &p.lbl_sunrise.caption},
        {"lbl_sunset", &p.lbl_sunset.caption}, {"lbl_window", &p.lbl_window.caption},
        {"lbl_zone", &p.lbl_zone.caption},     {"lbl_fault", &p.lbl_fault.caption},
        {"lbl_start", &p.lbl_start.caption},   {"lbl_camera", &p.lbl_camera.caption},
        {"lbl_dlcnt", &p.lbl_dlcnt.caption},   {"lbl_sync", &p.lbl_sync.caption},
        {"lbl_found", &p.lbl_found.caption}};
    for (const auto& [name, field] : fields())
        texts.emplace_back(name, &field->text);
    for (std::size_t i = 0; i < texts.size(); ++i)
        *texts[i].second = std::to_string(i);
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(control(texts[i].first).property("text"), QString::number(i)) << texts[i].first;
    for (const auto& [name, value] : texts) {
        EXPECT_EQ(w.main.operation().findChildren<QWidget*>(toQString(name)).size(), 1) << name;
        const QWidget& shown = w.main.operation().bring(toQString(name));
        EXPECT_TRUE(shown.isVisible()) << name;
        EXPECT_TRUE(name == "lbl_zone" || !shown.accessibleName().isEmpty()) << name;
        *value = std::string();
        const bool goes = name == "lbl_zone" || name == "lbl_fault" || name == "lbl_start";
        EXPECT_EQ(shown.isVisible(), !goes) << name << " takes room while it tells";
    }
}

/// Controls that are enabled, boxes that are ticked, a bar that is shown.
TEST_F(PanelUi, WhatIsOnOrOffShowsInTheControlOfItsName) {
    std::vector<std::pair<std::string, Value<bool>*>> switches{
        {"Dir1_0", &p.Dir1[0].enabled},
        {"Dir1_1", &p.Dir1[1].enabled},
        {"pgb_run", &p.pgb_run.visible},
        {"cmd_find", &p.cmd_find.enabled},
        {"cmd_Download", &p.cmd_Download.enabled}};
    Button* const buttons[] = {&p.Command1, &p.Command2, &p.Command3, &p.Command4,
                               &p.Command5, &p.Command6, &p.Command7, &p.Command8};
    for (std::size_t i = 0; i < std::size(buttons); ++i)
        switches.emplace_back("Command" + std::to_string(i + 1), &buttons[i]->enabled);
    for (const auto& [name, box] : {std::pair("chk_auto", &p.chk_auto),
                                    {"chk_time", &p.chk_time},
                                    {"chk_sun", &p.chk_sun},
                                    {"chkLive", &p.chkLive},
                                    {"chk_fill", &p.chk_fill}})
        switches.insert(switches.end(), {{name, &box->enabled}, {name, &box->ticked}});
    for (const auto& [name, field] : fields())
        switches.emplace_back(name, &field->enabled);
    for (std::size_t i = 0; i < p.UpDown1.size(); ++i)
        switches.emplace_back("UpDown1_" + std::to_string(i), &p.UpDown1[i].enabled);
    const auto state = [this](const std::string& name) {
        const QWidget& shown = control(name);
        return std::tuple(shown.isEnabled(), shown.isHidden(), shown.property("checked").toBool());
    };
    std::map<std::string, decltype(state(""))> before;
    for (const auto& each : switches)
        before[each.first] = state(each.first);
    for (const auto& [changed, value] : switches) {
        *value = !value->get();
        for (const auto& [name, was] : before)
            EXPECT_EQ(state(name) != was, name == changed) << name << " with " << changed;
        *value = !value->get();
    }
    p.Frame3[1].enabled = false;
    EXPECT_FALSE(isOn("Command3") || isOn("Dir1_0"));
}

TEST_F(PanelUi, WhatIsTypedOrSteppedReachesTheValueOfItsName) {
    int number = 10;
    for (const auto& [name, field] : fields()) {
        w.main.operation().bring(toQString(name));
        type(part<QLineEdit>(name.c_str()), QString::number(++number));
        EXPECT_EQ(field->text.get(), std::to_string(number)) << name;
    }
    EXPECT_EQ(w.module.site, (SiteValues{12, 13, 11 * 60}));
    const char* limits[] = {"23", "59", "23", "59", "23", "59", "59"};
    for (std::size_t i = 0; i < std::size(limits); ++i) {
        SCOPED_TRACE(i);
        const Value<std::string>& value = p.Text1[i].text;
        const int typed = std::stoi(value.get());
        EXPECT_EQ(p.UpDown1[i].value, typed);
        auto& field = part<QLineEdit>(("Text1_" + std::to_string(i)).c_str());
        const QWidget& upDown = control("UpDown1_" + std::to_string(i));
        w.main.operation().bring(field.objectName());
        click(find<QToolButton>(upDown, "up"));
        EXPECT_EQ(value.get(), std::to_string(typed + 1));
        click(find<QToolButton>(upDown, "down"));
        QTest::keyClick(&field, Qt::Key_Down);
        EXPECT_EQ(field.text(), QString::number(typed - 1));
        for (const char* end : {"0", limits[i]}) {
            type(field, end);
            QTest::keyClick(&field, *end == '0' ? Qt::Key_Down : Qt::Key_Up);
            EXPECT_EQ(value.get(), end);
        }
        type(field, QString::number(QString(limits[i]).toInt() + 1));
        QTest::keyClick(&field, Qt::Key_Tab);
        EXPECT_EQ(field.text(), "") << "it is left with a value out of range";
    }
    type(part<QLineEdit>("Text1_0"), "8");
    p.UpDown1[0].enabled = false;
    QTest::keyClick(&part("Text1_0"), Qt::Key_Down);
    EXPECT_EQ(p.Text1[0].text.get(), "8") << "a locked spinner does not step by key";
}

TEST_F(PanelUi, EachButtonReachesItsOwnHandler) {
    w.browser1.answer = [](const std::string&) { return "NO_DATA"; };
    click(w.main, "Command1");
    EXPECT_EQ(focusOf(w.main), "Command2") << "a pressed button hands the focus on";
    click(w.main, "Command2");
    EXPECT_EQ(focusOf(w.main), "Command1");
    const std::string camera = "http://192.168.0.10:80";
    const std::tuple<int, const char*, std::string> cases[] = {
        {0, "Command1", "recording"},
        {0, "Command2", ""},
        {0, "Command3", "Select Data Save Folder"},
        {1, "Command5", camera + "/cgi/live_s_hide2.cgi?rec=1"},
        {1, "Command7", camera + "/cgi/live_s_hide2.cgi?rec=0"},
        {1, "Command8", camera + "/Images/full.jpg"},
        {1, "Command4", camera + "/cgi/srch.cgi?"},
        {1, "cmd_Download", camera + "/cgi/srch.cgi"},
        {2, "cmd_find", "looked through"}};
    for (const auto& [index, button, expected] : cases) {
        showPage(index);
        click(w.main, button);
        w.clock.run(1min);
        std::string happened = w.module.RecordFlg ? "recording" : "";
        for (auto* urls : {&w.switches.urls, &w.http.urls, &w.browser1.urls, &w.browser2.urls}) {
            for (const std::string& url : *urls)
                happened += url.substr(0, url.find("srch_type"));
            urls->clear();
        }
        if (std::exchange(w.module.foundCount, 0) > 0) happened += "looked through";
        if (fileDialog() != nullptr) happened += answer({}).title;
        EXPECT_EQ(happened, expected) << button;
    }
}

TEST_F(PanelUi, EachBoxDoesItsOwnWork) {
    const std::tuple<int, const char*, std::function<bool()>> cases[] = {
        {0, "chk_auto", [&] { return !isOn("Text1_0") && isOn("Text1_6"); }},
        {0, "chk_time", [&] { return w.module.AdjTime == 1; }},
        {0, "chk_sun", [&] { return text("lbl_window").starts_with("today 05:"); }},
        {1, "chkLive", [&] { return p.chkLive.ticked.get(); }},
        {1, "chk_fill", [&] { return !p.chk_fill.ticked; }}};
    for (const auto& [index, box, isDone] : cases) {
        showPage(index);
        for (const bool on : {false, true, false, true}) {
            EXPECT_EQ(isDone(), on) << box;
            tick(w.main, box);
        }
    }
}

TEST_F(PanelUi, ASiteThatIsNoneIsPointedOut) {
    type(part<QLineEdit>("txt_long"), "-70");
    EXPECT_EQ(text("lbl_zone"), "") << "no room is taken while it is typed";
    QTest::keyClick(&part("txt_long"), Qt::Key_Tab);
    EXPECT_TRUE(has(text("lbl_zone"), "Zone 9 does not fit longitude -70"));
    auto& latitude = part<QLineEdit>("txt_lat");
    for (const bool dark : {false, true}) {
        std::optional<DarkDesktop> desktop;
        if (dark) desktop.emplace();
        for (const auto& [typed, used] : {std::pair("-", 35.738), std::pair("-12.5", -12.5)}) {
            w.module.site.latitude = 35.738;
            type(latitude, typed);
            EXPECT_EQ(w.module.site.latitude, used);
            const bool valid = used < 0;
            EXPECT_EQ(latitude.property("valid").toBool(), valid);
            EXPECT_EQ(latitude.toolTip().startsWith("Not a number"), !valid);
            const QColor ground = latitude.palette().color(QPalette::Base);
            EXPECT_EQ(ground.red() == ground.blue(), valid) << "marked until it is a number";
            EXPECT_EQ(ground.lightness() < 128, dark);
        }
    }
    type(latitude, "north");
    QTest::keyClick(&latitude, Qt::Key_Tab);
    EXPECT_EQ(latitude.text(), "-12.5") << "the last one that can be used";
    EXPECT_TRUE(latitude.property("valid").toBool());
}

TEST_F(PanelUi, TheSunsTimesStandAtTheirCaptions) {
    computeSunTimes(w.station);
    EXPECT_TRUE(text("lbl_sunrise").starts_with("5:2"));
    EXPECT_TRUE(text("lbl_sunset").starts_with("17:3"));
    /// The nearest one on the left.
    const auto captionOf = [this](const char* name) {
        const QRect place = part(name).geometry();
        const QLabel* nearest = nullptr;
        for (const QLabel* label : part(name).parentWidget()->findChildren<QLabel*>())
            if (std::abs(label->geometry().center().y() - place.center().y()) < 3 &&
                label->x() < place.x() && (nearest == nullptr || label->x() > nearest->x()))
                nearest = label;
        return nearest == nullptr ? "" : nearest->text().toStdString();
    };
    EXPECT_EQ(captionOf("lbl_sunrise"), "Sunrise − 1 h");
    EXPECT_EQ(captionOf("lbl_sunset"), "Sunset + 1 h");
    EXPECT_EQ(part("lbl_sunrise").accessibleName(), "One hour before sunrise");
    EXPECT_EQ(part("lbl_sunset").accessibleName(), "One hour after sunset");
}

/// What asks for a new layout.
struct LayoutRequests : QObject {
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::LayoutRequest;
        return false;
    }
    int count = 0;
};

TEST_F(PanelUi, TheClockIsDrawnWithoutANewLayout) {
    const std::string longest = "00:00:00";
    auto& time = find<QLabel>(w.main, "Label13");
    QCoreApplication::sendPostedEvents();
    LayoutRequests requests;
    time.parentWidget()->installEventFilter(&requests);
    w.panel.Label13.caption = longest;
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(requests.count, 0);
    w.panel.Label12.caption = "2006/11/16";
    QCoreApplication::sendPostedEvents();
    EXPECT_GT(requests.count, 0) << "another label asks, so it would have been seen";
    QFont large = time.font();
    large.setPointSizeF(2 * large.pointSizeF());
    time.setFont(large);
    QCoreApplication::sendPostedEvents();
    EXPECT_GE(time.width(), time.fontMetrics().horizontalAdvance(toQString(longest)));
    EXPECT_GE(time.height(), time.fontMetrics().height());
}

TEST_F(PanelUi, TheStatusTurnsDarkAndGrowsWithItsWindow) {
    QWidget& group = *find<QLabel>(w.main, "Label13").parentWidget();
    const auto ground = [&] { return group.grab().toImage().pixelColor(5, 40).lightness(); };
    const int light = ground();
    EXPECT_GT(light, 150);
    {
        const DarkDesktop dark;
        EXPECT_LT(ground(), 100);
    }
    EXPECT_EQ(ground(), light);
    group.resize(2 * group.size());
    EXPECT_LT(group.grab().toImage().pixelColor(group.width() - 1, group.height() / 2).lightness(),
              light)
        << "the frame at its new place";
}

/// In the data folder's list: its parent, "20061113", "20061340", "Edit", "夏".
TEST_F(PanelUi, TheFolderListWalksAndLeadsToDays) {
    const auto summer = w.dataFolder() / toPath("夏");
    for (const char* name : {"20061113", "Edit", "20061340"})
        std::filesystem::create_directory(w.dataFolder() / name);
    for (int i = 0; i <= 500; ++i)
        std::filesystem::create_directories(summer / std::to_string(i));
    auto& list = part<FolderView>("Dir1_0");
    /// The folder that is in use after that row has been entered.
    const auto enter = [&](int row) {
        list.setFocus();
        list.setCurrentRow(row);
        QTest::keyClick(&list, Qt::Key_Return);
        w.clock.run(2s);
        return p.Dir1[0].path.get();
    };
    EXPECT_EQ(list.count(), 1);
    p.Dir1[0].enabled = false; // as while recording
    p.Dir1[0].enabled = true;
    ASSERT_EQ(list.count(), 5);
    EXPECT_EQ(enter(1), w.dataFolder()) << "a day is looked at";
    EXPECT_EQ(w.shownDay.day(), std::chrono::floor<std::chrono::days>(at(2006, 11, 13)));
    w.op.answer = false;
    EXPECT_EQ(enter(3), w.dataFolder()) << "a part of an archive";
    EXPECT_EQ(w.op.asked.size(), 1U);
    EXPECT_EQ(enter(4), summer);
    EXPECT_EQ(list.count(), 1 + 500 + 1) << "a list is bounded";
    EXPECT_EQ(w.store.values["DataPath/PathDataFile"], utf8FromPath(summer));
    const QPoint parent = list.visualItemRect(list.item(0)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, parent);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, parent);
    EXPECT_EQ(p.Dir1[0].path.get(), w.dataFolder());
    EXPECT_EQ(enter(2), w.dataFolder() / "20061340") << "no day of any calendar";
    EXPECT_EQ(w.op.asked.size(), 1U);
    p.Dir1[0].path = std::filesystem::path("/nowhere/at/all");
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(1)->text(), "(folder not available: choose another one)");
}

TEST_F(PanelUi, TheDataFolderIsTheOneThatIsChosen) {
    const auto chosen = w.folder.path() / "sky";
    std::filesystem::create_directory(chosen);
    for (const bool yes : {false, true}) {
        click(w.main, "Command3");
        EXPECT_EQ(fileDialog()->fileMode(), QFileDialog::Directory);
        const FileQuestion asked = yes ? answer({chosen}) : answer({});
        EXPECT_EQ(asked.title, "Select Data Save Folder");
        EXPECT_EQ(asked.folder, "data") << "it begins where pictures go";
        w.clock.run(1s);
        EXPECT_EQ(p.Dir1[0].path.get().filename(), yes ? "sky" : "data");
        EXPECT_EQ(text("Dir1_0_path").ends_with("sky"), yes);
    }
    EXPECT_TRUE(w.store.values["DataPath/PathDataFile"].ends_with("sky"));
}

TEST_F(PanelUi, ARunShowsItsProgressAndCanBeStopped) {
    FakeCameraStore camera;
    camera.record("20061115", 7, 8);
    camera.perPage = 60;
    w.browser1.answer = [&](const std::string& url) { return camera.search(url); };
    w.http.answer = [&](const std::string& url) { return camera.picture(url); };
    showPage(1);
    const auto& bar = part<QProgressBar>("pgb_run");
    for (const char* run : {"cmd_Download", "Command4"}) {
        EXPECT_TRUE(isOn("Command4") && isOn("cmd_Download") && !bar.isVisible());
        click(w.main, run);
        EXPECT_EQ(focusOf(w.main), "Command6") << run;
        EXPECT_FALSE(isOn("Command4") || isOn("cmd_Download") || !bar.isVisible());
        EXPECT_EQ(bar.maximum(), 0) << "nobody knows how much there is";
        click(w.main, "Command6");
        w.clock.run(1s);
        EXPECT_EQ(text("Label7"), "ダウンロードを中断しました");
    }
    click(w.main, "Command4");
    w.clock.run(600ms);
    EXPECT_EQ(bar.maximum(), 30) << "half an hour's";
    EXPECT_GT(bar.value(), 5);
    EXPECT_EQ(text("lbl_dlcnt"), std::to_string(bar.value()));
}

TEST_F(PanelUi, FilesAreFoundAndOpened) {
    showPage(2);
    for (int i = 0; i < 30; ++i)
        writeFile(w.dataFolder() / ("sky" + std::to_string(i) + ".jpg"), "");
    writeFile(w.dataFolder() / "Sky.jpg", "another case");
    std::filesystem::create_directory(w.dataFolder() / "sky1 folder");
    auto& list = part<QListWidget>("lst_found");
    const auto look = [&](const char* name, int listed, int count, const char* told) {
        type(part<QLineEdit>("txt_find"), name);
        QTest::keyClick(&part("txt_find"), Qt::Key_Return);
        EXPECT_EQ(list.count(), listed) << name;
        EXPECT_EQ(w.module.foundCount, count) << name;
        EXPECT_EQ(text("lbl_found"), told);
    };
    look("sky1", 11, 12, "11 files."); // 1 and 10 to 19
    look("Sky", 1, 2, "1 file.");
    look("nothing of this name", 0, 1, "No file has this in its name. Try less of it.");
    look("sky", 24, 25, "The first 24 files.");
    EXPECT_TRUE(w.module.foundImages[0].empty());
    list.setFocus();
    list.setCurrentRow(3);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(titles(), list.item(3)->text().toStdString());
    emit part<FolderView>("Dir1_1").entered(w.folder.path() / "gone");
    EXPECT_EQ(p.Dir1[0].path.get(), w.dataFolder());
    look("sky", 0, 0, "This folder cannot be opened. Choose another one.");
}

TEST_F(PanelUi, ThePastedAddressIsRewrittenBeforeTheEye) {
    auto& address = part<QLineEdit>("txtIp");
    const auto both = [&] { return address.text() + ' ' + part<QLineEdit>("txtPort").text(); };
    w.main.operation().bring("txtIp");
    QApplication::clipboard()->setText(" https://user:secret@10.0.0.7:8443/Images/full.jpg\n");
    address.selectAll();
    address.paste();
    EXPECT_EQ(both(), "10.0.0.7 8443");
    type(address, "http://camera/x");
    EXPECT_EQ(both(), "http://camera/x 8443") << "typing is left alone";
    QTest::keyClick(&address, Qt::Key_Tab);
    EXPECT_EQ(both(), "camera 80");
    type(part<QLineEdit>("txtPort"), " 8080 ");
    QTest::keyClick(&part("txtPort"), Qt::Key_Tab);
    EXPECT_EQ(both(), "camera 8080");
}

} // namespace
} // namespace orvane::test
