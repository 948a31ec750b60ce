#pragma once
// A private program folder and a scripted dialog handler for one test.
#include "app/mainunit.h"
#include "ui/dialogs.h"
#include "common/tempdir.h"
#include "common/warten.h"
#include "common/windows.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

class ProgramFolder : public ::testing::Test {
protected:
    TempDir dir;
    TempDir home;
    ui::ScriptedDialogs dialogs;
    std::unique_ptr<ui::ScopedDialogHandler> scope;
    OwnedWindows windows; // taken down first when the test ends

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
    void TearDown() override {
        windows.clear();
        scope.reset();
    }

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

// A main window of the test's own (not the program's global one), made and
// not shown.
class MainWindowFolder : public ProgramFolder {
protected:
    std::unique_ptr<TMainform> form;
    void SetUp() override {
        ProgramFolder::SetUp();
        form = std::make_unique<TMainform>();
    }
    void TearDown() override {
        windows.clear();
        form.reset();
        ProgramFolder::TearDown();
    }
};
