#pragma once
// A program folder with the main window and the status window, and a music
// folder of lame-made MP3s tagged by the id3v2 tool, for the steps of the
// tools that carry names and tags into each other.
#include "app/app_fixture.h"
#include "app/mainunit.h"
#include "app/statusframe_unit.h"
#include "common/ton.h"
#include "maintenance/namenlauf.h"
#include "namen/wahllisten.h"
#include "mp3info/mp3fixtures.h"
#include "mp3info/tagobjects.h"
#include "platform/files.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class NamenOrdner : public ProgramFolder {
protected:
    TempDir musik;
    // What the steps told the log: file, message.
    std::vector<std::pair<std::string, std::string>> log;
    std::vector<std::string> breadcrumbs;

    void SetUp() override {
        ProgramFolder::SetUp();
        windows.make(Mainform, statusframe);
        newtagobjects();
    }
    void TearDown() override {
        spezial::vorUmbenennen = nullptr;
        plat::clearFileFaults();
        ProgramFolder::TearDown();
    }

    spezial::Laufmeldungen meldungen() {
        spezial::Laufmeldungen m;
        m.aktion = [](std::string_view) {};
        m.debug = [this](std::string_view t) { breadcrumbs.emplace_back(t); };
        m.addlog = [this](std::string_view d, std::string_view t) { log.emplace_back(d, t); };
        return m;
    }

    // A 1-second MP3 at `rel` in the music folder, tagged by the id3v2 tool
    // with its options (e.g. "-a Abba -t Waterloo"; none: no tags).
    std::string mp3(const std::string& rel, const std::string& id3v2optionen = {}) {
        const std::string h = musik.path(rel);
        EXPECT_TRUE(kopiereTon(1, h));
        if (!id3v2optionen.empty()) {
            EXPECT_EQ(fx::run("id3v2 " + id3v2optionen + " " + fx::quote(h)), 0);
        }
        return h;
    }
    std::string win(const std::string& rel) const { return musik.win(rel); }
    bool da(const std::string& rel) const { return std::filesystem::exists(musik.path(rel)); }
    static ino_t inode(const std::string& host) {
        struct stat st {};
        return ::stat(host.c_str(), &st) == 0 ? st.st_ino : 0;
    }
    // The names in the music folder, sorted.
    std::vector<std::string> namen() const {
        std::vector<std::string> v;
        for (const auto& e : std::filesystem::directory_iterator(musik.host)) v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }
};
