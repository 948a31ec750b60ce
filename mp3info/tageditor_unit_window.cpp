#include "mp3info/tageditor_unit.h"

#include "app/statusframe_unit.h"
#include "mp3info/frameheader.h"
#include "ui/dialogs.h"

TTageditor* Tageditor = nullptr;

TTageditor::TTageditor() : ui::TForm("Tageditor", "MP3 Info - ID3v1-, ID3v2-TAG-Editor") {
    resize(640, 480);
    MP3Infobox = std::make_unique<ui::TPanel>(this, "");
    MP3Infobox->setBounds(330, 10, 300, 330);
    struct Row {
        std::unique_ptr<ui::TLabel>* label;
        const char* caption;
    } rows[] = {
        {&framesync, "Framesync:"},   {&MPEGAudioversion, "Version:"}, {&Layer, "Layer:"},
        {&CRC, "CRC:"},               {&Bitrate, "Bitrate:"},          {&samplingrate, "Samplingrate:"},
        {&padded, "Padded:"},         {&privat, "Privat:"},            {&mode, "Mode:"},
        {&extension, "Extension:"},   {&copyright, "Copyright:"},      {&original, "Original:"},
        {&emphasis, "Emphasis:"},     {&Laenge, "L\xE4nge:"},          {&headerposition, "Header:"},
    };
    int y = 8;
    QWidget* box = MP3Infobox->widget();
    for (Row& r : rows) {
        auto caption = new ui::TLabel(box, r.caption);
        caption->setBounds(8, y, 100, 18);
        *r.label = std::make_unique<ui::TLabel>(box, "--");
        (*r.label)->setBounds(110, y, 185, 18);
        y += 21;
    }
}

void TTageditor::zeigeframeheader(const TFrameheaderinfo& i) {
    framesync->setCaption(i.framesync);
    MPEGAudioversion->setCaption(i.MPEGAudioversion);
    Layer->setCaption(i.Layer);
    CRC->setCaption(i.CRC);
    Bitrate->setCaption(i.Bitrate);
    samplingrate->setCaption(i.samplingrate);
    padded->setCaption(i.padded);
    privat->setCaption(i.privat);
    mode->setCaption(i.mode);
    extension->setCaption(i.extension);
    copyright->setCaption(i.copyright);
    original->setCaption(i.original);
    emphasis->setCaption(i.emphasis);
    Laenge->setCaption(i.Laenge);
    headerposition->setCaption(i.headerposition);
}

bool TTageditor::getframeheader(const std::string& path) {
    // Decoding keeps some captions from the previous file, as the labels do.
    TFrameheaderinfo info;
    info.framesync = framesync->caption();
    info.MPEGAudioversion = MPEGAudioversion->caption();
    info.Layer = Layer->caption();
    info.CRC = CRC->caption();
    info.Bitrate = Bitrate->caption();
    info.samplingrate = samplingrate->caption();
    info.padded = padded->caption();
    info.privat = privat->caption();
    info.mode = mode->caption();
    info.extension = extension->caption();
    info.copyright = copyright->caption();
    info.original = original->caption();
    info.emphasis = emphasis->caption();
    info.Laenge = Laenge->caption();
    info.headerposition = headerposition->caption();
    std::string exception;
    bool ok = ::getframeheader(path, info, [](const std::string& a) { if (statusframe) statusframe->setaktion(a); },
                               &exception);
    zeigeframeheader(info);
    if (!ok && !exception.empty()) {
        if (statusframe && statusframe->isVisible()) {
            statusframe->addlog(path, "Get-Header-Exception: " + exception);
        } else {
            ui::messageDlg("Fehler bei " + path + "\n\rGet-Header-Exception: " + exception, ui::MsgType::Warning,
                           ui::mbOK);
        }
    }
    return ok;
}
