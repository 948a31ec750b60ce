#pragma once
// A private program folder and a scripted dialog handler for one test.
#include "app/mainunit.h"
#include "ui/dialogs.h"
#include "../platform/tempdir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

inline bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 10000) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class ProgramFolder : public ::testing::Test {
protected:
    TempDir dir;
    TempDir home;
    ui::ScriptedDialogs dialogs;
    std::unique_ptr<ui::ScopedDialogHandler> scope;

    void SetUp() override {
        for (const char* sub : {"Skins", "download", "Playlists", "DOC", "Konfigs"})
            std::filesystem::create_directory(dir.path(sub));
        // The shipped skin, as the installation lays it out.
        const std::filesystem::path skin = std::filesystem::path(SONBRIX_PROGDIR) / "Skins" / kDefaultSkin;
        if (std::filesystem::exists(skin))
            std::filesystem::copy(skin, dir.path(std::string("Skins/") + kDefaultSkin),
                                  std::filesystem::copy_options::recursive);
        setenv("HOME", home.host.c_str(), 1);
        scope = std::make_unique<ui::ScopedDialogHandler>(&dialogs);
        programmverzeichnis = dir.win();
        kommandozeile = {dir.win()};
        einfuehrungzeigen = debugzeigen = feedbackzeigen = false;
    }
    void TearDown() override { scope.reset(); }

    std::string ini() const { return dir.read("Sonbrix.INI"); }
    void writeIni(const std::string& body) const { dir.write("Sonbrix.INI", "[KONFIG]\r\n" + body); }
    std::string iniValue(const std::string& key) const {
        std::string s = ini();
        std::string k = "\n" + key + "=";
        size_t p = s.find(k);
        if (p == std::string::npos) return "<missing>";
        size_t e = s.find('\r', p + k.size());
        return s.substr(p + k.size(), e - p - k.size());
    }
};
