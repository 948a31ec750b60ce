// Index loading: the pair of the current index, or every index of the
// "\Playlists" folder, into the hidden grid `backupgrid`.
#include "app/albenexplorer_unit.h"
#include "app/index/indexfile.h"
#include "app/index/indexrewrite.h"
#include "app/mainunit.h"

#include "mp3info/getlength.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/winpath.h"
#include "ui/dialogs.h"

#include <algorithm>

namespace {

namespace txt = plat::text;

// The index files of a folder as a sorted file list shows them: by name,
// letter case ignored.
std::vector<std::string> indexDateien(const std::string& folder) {
    std::vector<std::string> names;
    for (const plat::DirEntry& e : plat::listDirectory(folder, "*.m3u"))
        if (!e.isDirectory && e.openable) names.push_back(e.name);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const size_t n = std::min(a.size(), b.size());
        for (size_t i = 0; i < n; ++i) {
            unsigned char x = plat::foldNameChar(static_cast<unsigned char>(a[i]));
            unsigned char y = plat::foldNameChar(static_cast<unsigned char>(b[i]));
            if (x != y) return x < y;
        }
        if (a.size() != b.size()) return a.size() < b.size();
        return a < b; // names that differ in case only: a fixed order
    });
    return names;
}

} // namespace

bool TMainform::indexleer() const {
    // Keyed to the path and the index file, which every loaded row carries:
    // a first entry whose title comes out empty still counts as loaded.
    return backupgrid->rowCount() <= 1 && backupgrid->cell(1, 0).empty() && backupgrid->cell(2, 0).empty();
}

void TMainform::gruppehinzufuegen(std::string_view name) {
    // The list may have been filled from elsewhere: rebuild the keys then.
    if (gruppenschluessel_.size() != mp3gruppenliste.size()) {
        gruppenschluessel_.clear();
        for (const std::string& g : mp3gruppenliste) gruppenschluessel_.insert(strupper1(g));
    }
    if (gruppenschluessel_.insert(strupper1(name)).second) mp3gruppenliste.emplace_back(name);
}

void TMainform::loescheliste() { clearstringgrid(backupgrid); }

void TMainform::createdummyalb(const std::string& m3ufile, const std::string& albfile) {
    // A dummy that cannot be written shows as the ".ALB" file that cannot be
    // opened, which the loader reports next.
    mp3index::writeDummyAlb(m3ufile, albfile);
}

bool TMainform::Listehinzufuegen(const std::string& m3ufile, std::string& err) {
    // A rewrite cut off between its two renames is finished before reading.
    mp3index::vollendeUmschreibung(m3ufile);
    const std::string albfile = mp3index::albName(m3ufile);
    if (!plat::isRegularFile(m3ufile)) {
        err = m3ufile + " wurde nicht gefunden!";
        return false;
    }
    if (!plat::isRegularFile(albfile)) {
        err = albfile + " wurde nicht gefunden!";
        int answer = ui::messageDlg("Es ist aber auch m\xF6gliche eine Dummydatei zu erzeugen,\n\r"
                                    "der Albenexplorer wird damit aber nicht funktionieren !\n\r"
                                    "Wollen Sie dies nun tun ?",
                                    ui::MsgType::Confirmation, ui::mbYesNo);
        if (answer != ui::mrYes) return false;
        createdummyalb(m3ufile, albfile);
    }

    ui::TStringGrid& grid = *backupgrid;
    auto sink = [&](std::string&& title, std::string&& path, std::string&& record) {
        int row = 0;
        if (!indexleer()) {
            row = grid.rowCount();
            grid.setRowCount(row + 1);
        }
        std::vector<std::string>& cells = grid.rowRef(row);
        cells[0] = std::move(title);
        cells[1] = std::move(path);
        cells[2] = m3ufile;
        cells[3] = std::move(record);
        std::string_view group = txt::trimView(mp3index::recordField(cells[3], 10));
        if (!group.empty()) gruppehinzufuegen(group);
    };
    return mp3index::readPair(m3ufile, albfile, sink, err);
}

bool TMainform::ladeliste(bool alllists) {
    loescheliste();
    std::string err;
    bool ok = true;
    if (!alllists) {
        ok = Listehinzufuegen(specialtrim(mp3indexwahl->text()), err);
    } else {
        const std::string folder = programmverzeichnis + "\\Playlists";
        for (const std::string& name : indexDateien(folder)) {
            ok = Listehinzufuegen(folder + "\\" + name, err);
            if (!ok) break;
        }
    }
    if (!ok) {
        ui::messageDlg("Fehler beim Laden des MP3-Index:\n\r" + err +
                           "\n\r\n\rErstellen Sie den MP3-Index mit Sonbrix ggf. neu!",
                       ui::MsgType::Warning, ui::mbOK);
        return false;
    }
    return true;
}

void TMainform::mp3indexwahlChange() {
    Debug("Thread 01:4 stoppen");
    if (getlengththread) getlengththread->anhalten();
    loescheliste();
    clearstringgrid(*Stringgrid1);
    clearstringgrid(StringGrid2);
    if (AlbenExplorer) clearstringgrid(*AlbenExplorer->ergebnissgrid);
    zeigeeingabesplash(true);
}
