#pragma once
// The export window: writes the current result list as a text report, a
// data list or an M3U playlist.
#include "ui/controls.h"
#include "ui/form.h"

#include <memory>
#include <string>
#include <string_view>

class Texportliste : public ui::TForm {
public:
    Texportliste();

    std::unique_ptr<ui::TLabel> Label1;
    std::unique_ptr<ui::TEdit> Dateiname;
    std::unique_ptr<ui::TButton> Datei;
    std::unique_ptr<ui::TPanel> GroupBox1;
    std::unique_ptr<ui::TLabel> GroupTitel1; // "Text-Export"
    std::unique_ptr<ui::TButton> textexport;
    std::unique_ptr<ui::TPanel> GroupBox2;
    std::unique_ptr<ui::TLabel> GroupTitel2; // "Spezial-Export"
    std::unique_ptr<ui::TButton> Exportieren;
    std::unique_ptr<ui::TButton> datenexport;
    std::unique_ptr<ui::TCheckBox> Korrektur;
    std::unique_ptr<ui::TEdit> M3ukorrektureingabe;
    std::unique_ptr<ui::TCheckBox> konvert;
    std::unique_ptr<ui::TCheckBox> konverturl;

    void DateiClick();
    void textexportClick();
    void datenexportClick();
    void ExportierenClick();
    void KorrekturClick();
    void konverturlClick();

    void savefilelist();
    void savefilelistdata();
    void savefilelistm3u();

    // A path or address as the data list and the playlist write it.
    std::string pfadkonvertieren(std::string path) const;

private:
    // Asks about an existing target; true when the file may be written.
    bool zielfrei(const std::string& datei);
    // Writes the lines, each ending CR LF; reports and closes the window.
    void schreiben(const std::string& datei, const std::string& inhalt);
};

extern Texportliste* exportliste;
