#pragma once
// The main window and the download window in a private program folder, with
// a real HTTP server on 127.0.0.1, every shell open recorded, and actions
// that run from the event loop while a download waits for the server.
#include "download/http_server.h"
#include "links/downloadunit_unit.h"
#include "platform/shellopen.h"
#include "search/search_fixture.h"

#include <QContextMenuEvent>
#include <QListWidget>
#include <QTimer>

#include <memory>

namespace dltest {

inline const std::string kFertig = "Herunterladen der Datei(en) abgeschlossen!";
inline const std::string kFrage = "\n\rWollen Sie die Datei jetzt herunterladen?";
inline std::string fehlerfrage(int n) {
    return "Es ist ein Fehler beim Herunterladen aufgetreten (" + std::to_string(n) +
           ") !\n\rSoll die unvollst\xE4ndig heruntergeladene Datei gel\xF6scht werden?";
}
// The end of a failure where no part is left to ask about.
inline std::string fehlermeldung(int n) {
    return "Es ist ein Fehler beim Herunterladen aufgetreten (" + std::to_string(n) + ") !";
}
inline std::string nversuch(int n) {
    return "=> neuer Versuch (" + std::to_string(n) + ")";
}

// A body that passes the check: more than 20 bytes of no HTML.
inline std::string mp3inhalt(const std::string& name) {
    std::string s = "ID3\x03" + name;
    for (int i = 0; i < 3000; ++i) s += static_cast<char>('A' + i % 26);
    return s;
}

class Download : public SearchWindow {
protected:
    TestHttpServer server;
    Tdownloadunit* d = nullptr;
    std::vector<plat::ShellRequest> opened;
    Sobald sobald{20}; // runs an action once its condition holds, also while a download waits

    void SetUp() override {
        SearchWindow::SetUp();
        downloadunit = d = new Tdownloadunit();
        // The pause between attempts is its own test; elsewhere it only costs time.
        d->fehlerpause = 100;
        plat::setShellExecuteFunction([this](const plat::ShellRequest& r) {
            opened.push_back(r);
            return plat::kShellOk;
        });
    }
    void TearDown() override {
        sobald.clear();
        plat::setShellExecuteFunction(nullptr);
        delete d;
        downloadunit = d = nullptr;
        SearchWindow::TearDown();
    }

    TEinstellungen& e() { return w->einstellungen; }
    std::string lokal(const std::string& name) const { return dir.path("download/" + name); }
    std::string lokalwin(const std::string& name) const { return dir.win("download\\" + name); }
    bool gibt(const std::string& name) const { return std::filesystem::exists(lokal(name)); }

    // The main program's question for one address; answers what it answers.
    bool hole(const std::string& address, std::string* out = nullptr) {
        std::string a = address;
        const bool r = d->download(a);
        if (out) *out = a;
        return r;
    }
    // The queue has run dry and the window has closed or shows its result.
    bool leer(int ms = 60000) {
        return waitUntil(
            [this] { return d->warteschlange().empty() && d->Aktuell->caption() == "- -" && !d->NMHTTP1.connected(); },
            ms);
    }
    bool gezeigt(const std::string& text, int ms = 60000) {
        const bool ok = waitUntil(
            [&] {
                for (const std::string& t : dialogs.texts())
                    if (t == text) return true;
                return false;
            },
            ms);
        if (!ok) {
            std::string alle;
            for (const std::string& t : dialogs.texts()) alle += "[" + t + "] ";
            for (const std::string& l : d->fehlerausgabe->lines()) alle += "{" + l + "} ";
            ADD_FAILURE() << "not shown: " << text << "; shown: " << alle;
        }
        return ok;
    }
    int wieoft(const std::string& text) const {
        int n = 0;
        for (const std::string& t : dialogs.texts())
            if (t == text) ++n;
        return n;
    }
    // A click through the window system on a control of the download window.
    void klickeDl(ui::TControl& c) { drive::klicke(c); }
    // Clicks item i of the queue, then chooses the context menu's entry.
    void eintragLoeschen(int i) {
        auto* lw = static_cast<QListWidget*>(d->downloadlist->widget());
        QWidget* vp = lw->viewport();
        QPoint p(10, 5);
        if (i >= 0) {
            p = lw->visualItemRect(lw->item(i)).center();
            QTest::mouseClick(d->windowHandle(), Qt::LeftButton, Qt::NoModifier, vp->mapTo(d, p));
        }
        ASSERT_EQ(d->options->count(), 1);
        drive::menue(*d->options, vp, "Eintrag l\xF6schen", p);
    }
    std::vector<std::string> liste() const {
        std::vector<std::string> v;
        for (int i = 0; i < d->downloadlist->count(); ++i) v.push_back(d->downloadlist->item(i));
        return v;
    }
};

} // namespace dltest
