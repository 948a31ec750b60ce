// Window titles as the X server holds them (_NET_WM_NAME, what a window
// manager and a task bar show): every window's title is its caption alone,
// and the application title ("Sonbrix (42%)") is the main window's, whose
// task-bar entry stands for the program.
#include "x11/xserver.h"

#include "common/tempdir.h"
#include "common/warten.h"
#include "mp3info/mp3fixtures.h"
#include "ui/app.h"
#include "ui/form.h"

#include <QApplication>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>

namespace {

// The window's _NET_WM_NAME as xprop prints it, quotes included.
std::string netWmName(const QWidget& w) {
    const std::string out = fx::capture("xprop -id " + std::to_string(w.winId()) + " _NET_WM_NAME 2>&1");
    const size_t eq = out.find(" = ");
    if (eq == std::string::npos) return out;
    std::string v = out.substr(eq + 3);
    while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.pop_back();
    return v;
}

} // namespace

TEST(TitlesOnX, CaptionsStandAloneAndTheApplicationTitleIsTheMainWindows) {
    XServer x;
    ASSERT_TRUE(x.start(800, 600)) << "Xvfb could not start (scripts/install-deps installs it)";
    // The main window publishes its place in the runtime folder: a private one.
    TempDir lauf;
    setenv("XDG_RUNTIME_DIR", lauf.host.c_str(), 1);
    auto app = anwendungAuf<QApplication>(x);
    ui::setApplicationTitle("Sonbrix");

    ui::TForm haupt("Mainform", "Sonbrix");
    haupt.setBorderless(true);
    haupt.resize(300, 200);
    ui::setMainWindow(&haupt);
    // The small windows that showed only "..." with the program's name added.
    ui::TForm konfig("sonbrixkonfig", "Sonbrix Konfigurationen");
    konfig.resize(200, 100);
    ui::TForm trace("remoteunit", "COM-Trace");
    trace.resize(125, 80);
    for (ui::TForm* f : {&haupt, &konfig, &trace}) f->Show();
    ASSERT_TRUE(waitUntil([&] { return trace.windowHandle() && trace.windowHandle()->isExposed(); }, 5000));

    EXPECT_EQ(netWmName(haupt), "\"Sonbrix\"");
    EXPECT_EQ(netWmName(konfig), "\"Sonbrix Konfigurationen\"");
    EXPECT_EQ(netWmName(trace), "\"COM-Trace\"");

    // A long operation's progress reaches the task bar through the main
    // window; the other windows keep their captions.
    ui::setApplicationTitle("Sonbrix (42%)");
    EXPECT_EQ(ui::applicationTitle(), "Sonbrix (42%)");
    EXPECT_TRUE(waitUntil([&] { return netWmName(haupt) == "\"Sonbrix (42%)\""; }, 3000)) << netWmName(haupt);
    EXPECT_EQ(netWmName(konfig), "\"Sonbrix Konfigurationen\"");
    EXPECT_EQ(konfig.caption(), "Sonbrix Konfigurationen");
    ui::setApplicationTitle("Sonbrix");
    EXPECT_TRUE(waitUntil([&] { return netWmName(haupt) == "\"Sonbrix\""; }, 3000)) << netWmName(haupt);

    ui::setMainWindow(nullptr);
}
