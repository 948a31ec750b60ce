// The player's window as it is drawn: the status line fits its label (the
// path shortened in its middle when it is too long), and label and list
// follow the window's size.
#include "player/playerform.h"

#include "common/tempdir.h"
#include "common/warten.h"
#include "platform/winpath.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class PlayerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_RUNTIME_DIR", dir.path("").c_str(), 1);
        form = std::make_unique<TPlayerform>("Testspieler", "test");
        ASSERT_TRUE(form->registered());
        form->Show();
    }
    void TearDown() override {
        if (form) form->shutdown(1000);
        form.reset();
    }
    QLabel* label() const { return static_cast<QLabel*>(form->Anzeige->widget()); }
    std::string firstLine() const {
        const std::string c = form->Anzeige->caption();
        return c.substr(0, c.find('\n'));
    }
    // Plays a file that is not there: the player stops with the reason.
    void playMissing(const std::string& path) {
        player::PlayerCommand c;
        c.paths = {path};
        form->apply(c);
        ASSERT_TRUE(waitUntil([&] {
            return firstLine().rfind("Gestoppt: ", 0) == 0 && firstLine().find("  (") != std::string::npos;
        }, 10000)) << form->Anzeige->caption();
    }

    TempDir dir;
    std::unique_ptr<TPlayerform> form;
};

const std::string kLong =
    "Z:\\home\\ana\\Musik\\Sammlung\\Alben\\Die \xC4rzte\\1998 - 13\\CD 1\\Ein sehr langer Ordnername mit Zusatz\\"
    "07 - M\xE4nner sind Schweine (Radio Edit).mp3";

} // namespace

TEST_F(PlayerWindow, ALongPathIsShortenedInItsMiddleAndTheReasonStaysVisible) {
    playMissing(kLong);
    const std::string line = firstLine();
    // The whole line fits the label's width.
    EXPECT_LE(form->Anzeige->textWidth(line), label()->contentsRect().width()) << line;
    // Start and end of the path survive, the middle is gone.
    EXPECT_EQ(line.rfind("Gestoppt: Z:\\home\\", 0), 0u) << line;
    EXPECT_NE(line.find("..."), std::string::npos) << line;
    const size_t reason = line.find("  (");
    ASSERT_NE(reason, std::string::npos) << line;
    EXPECT_EQ(line.back(), ')');
    EXPECT_EQ(line.substr(reason - 4, 4), ".mp3") << line;
    // The volume line is untouched.
    EXPECT_NE(form->Anzeige->caption().find("\nLautst\xE4rke "), std::string::npos);

    QDir().mkpath(SONBRIX_BINARY_DIR "/screenshots");
    form->grab().toImage().save(SONBRIX_BINARY_DIR "/screenshots/player.png");
}

TEST_F(PlayerWindow, LabelAndListFollowTheWindowAndAWideWindowShowsTheWholeLine) {
    playMissing(kLong);
    const std::string shortened = firstLine();
    ASSERT_NE(shortened.find("..."), std::string::npos);

    form->resize(1400, 500);
    ASSERT_TRUE(waitUntil([&] { return form->width() == 1400; }, 3000));
    QCoreApplication::processEvents();
    const QRect l = label()->geometry(), list = form->Liste->widget()->geometry();
    EXPECT_EQ(l.right(), form->width() - 9);
    EXPECT_EQ(list.right(), form->width() - 9);
    EXPECT_EQ(list.bottom(), form->height() - 9);
    // Now there is room: the path stands whole.
    const std::string line = firstLine();
    EXPECT_EQ(line.find("..."), std::string::npos) << line;
    EXPECT_EQ(line.rfind("Gestoppt: " + kLong + "  (", 0), 0u) << line;

    // Narrow again: shortened again, and still inside the label.
    form->resize(420, 300);
    ASSERT_TRUE(waitUntil([&] { return form->width() == 420; }, 3000));
    QCoreApplication::processEvents();
    EXPECT_NE(firstLine().find("..."), std::string::npos);
    EXPECT_LE(form->Anzeige->textWidth(firstLine()), label()->contentsRect().width());
    QDir().mkpath(SONBRIX_BINARY_DIR "/screenshots");
    form->grab().toImage().save(SONBRIX_BINARY_DIR "/screenshots/player_narrow.png");
}

TEST_F(PlayerWindow, AShortPathStandsWhole) {
    playMissing("Z:\\a.mp3");
    EXPECT_EQ(firstLine().rfind("Gestoppt: Z:\\a.mp3  (", 0), 0u) << firstLine();
}
