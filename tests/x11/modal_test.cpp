// A window shown while a modal window runs, under a real window manager
// (openbox on Xvfb): it stands above the modal window, and a real click and
// real keys (xdotool through the server) reach it; the modal window below
// still takes its clicks.
#include "x11/xserver.h"

#include "common/warten.h"
#include "mp3info/mp3fixtures.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/modal.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The window manager's stacking order, bottom first (_NET_CLIENT_LIST_STACKING).
std::vector<unsigned long> stapel() {
    std::vector<unsigned long> r;
    const std::string s = fx::capture("xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null");
    size_t at = s.find('#');
    while (at != std::string::npos && (at = s.find("0x", at)) != std::string::npos) {
        r.push_back(std::stoul(s.substr(at), nullptr, 16));
        at += 2;
    }
    return r;
}

int platz(const QWidget& w) {
    const auto s = stapel();
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == static_cast<unsigned long>(w.winId())) return static_cast<int>(i);
    return -1;
}

bool klick(const QPoint& p) {
    const std::string cmd = "xdotool mousemove " + std::to_string(p.x()) + " " + std::to_string(p.y()) +
                            " click 1 >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

} // namespace

TEST(ModalOnX, AWindowShownFromAModalOneStandsAboveItAndTakesClicksAndKeys) {
    UnterOpenbox openbox;
    ASSERT_TRUE(openbox.start(1024, 768));

    // A modal dialog and, opened from it, a window that lies over it.
    ui::TForm dialog("dialog", "Dialog");
    dialog.setBoundsRect(100, 100, 400, 300);
    ui::TButton imDialog(&dialog, "Im Dialog");
    imDialog.setBounds(300, 260, 90, 26);
    int dialogKlicks = 0;
    imDialog.OnClick = [&] { ++dialogKlicks; };
    ui::TButton oeffnen(&dialog, "Trace");
    oeffnen.setBounds(10, 10, 90, 26);

    ui::TForm trace("trace", "COM-Trace");
    trace.setBoundsRect(150, 120, 300, 200);
    ui::TEdit eingabe(&trace);
    eingabe.setBounds(10, 10, 200, 22);
    ui::TButton imTrace(&trace, "Im Trace");
    imTrace.setBounds(10, 50, 90, 26);
    int traceKlicks = 0;
    imTrace.OnClick = [&] { ++traceKlicks; };
    oeffnen.OnClick = [&] { ui::showAboveModal(&trace); };

    bool lief = false;
    QTimer::singleShot(0, [&] {
        lief = true;
        auto mitte = [](const ui::TControl& c) {
            return c.widget()->mapToGlobal(QPoint(c.width() / 2, c.height() / 2));
        };
        auto ende = [&] {
            trace.Hide();
            dialog.Close();
        };
        if (!waitUntil([&] { return dialog.windowHandle() && dialog.windowHandle()->isExposed(); }, 5000)) {
            ADD_FAILURE() << "the dialog did not come up";
            return ende();
        }
        // Opened by a real click in the modal dialog.
        if (!klick(mitte(oeffnen)) || !waitUntil([&] { return trace.isVisible(); }, 5000)) {
            ADD_FAILURE() << "the click in the dialog did not open the window";
            return ende();
        }
        EXPECT_TRUE(waitUntil([&] { return trace.windowHandle()->isExposed() && platz(trace) > platz(dialog) &&
                                           platz(dialog) >= 0; }, 5000))
            << "the window does not stand above the modal dialog: " << platz(trace) << " / " << platz(dialog);
        QCoreApplication::processEvents();
        QDir().mkpath(SONBRIX_BINARY_DIR "/screenshots");
        QGuiApplication::primaryScreen()->grabWindow(0).save(SONBRIX_BINARY_DIR "/screenshots/trace_ueber_dialog.png");

        // A real click and real keys reach it.
        EXPECT_TRUE(klick(mitte(imTrace)));
        EXPECT_TRUE(waitUntil([&] { return traceKlicks == 1; }, 5000)) << "the click did not reach the window";
        EXPECT_TRUE(klick(mitte(eingabe)));
        EXPECT_TRUE(waitUntil([&] { return eingabe.focused(); }, 5000));
        EXPECT_EQ(std::system("xdotool type --delay 20 abc >/dev/null 2>&1"), 0);
        EXPECT_TRUE(waitUntil([&] { return eingabe.text() == "abc"; }, 5000)) << eingabe.text();

        // The modal dialog below still takes a click where the window leaves it free.
        EXPECT_TRUE(klick(mitte(imDialog)));
        EXPECT_TRUE(waitUntil([&] { return dialogKlicks == 1; }, 5000)) << "the dialog is blocked";
        ende();
    });
    dialog.ShowModal();
    EXPECT_TRUE(lief);
}
