#pragma once
// The tag editor. Until its editing lands it serves as the reader of the
// first frame header: the results are the captions of its "MP3 Infobox".
#include "ui/controls.h"
#include "ui/form.h"

#include <memory>
#include <string>

struct TFrameheaderinfo;

class TTageditor : public ui::TForm {
public:
    TTageditor();

    // The "MP3 Infobox" group.
    std::unique_ptr<ui::TPanel> MP3Infobox;
    std::unique_ptr<ui::TLabel> framesync, MPEGAudioversion, Layer, CRC, Bitrate, samplingrate, padded, privat,
        mode, extension, copyright, original, emphasis, Laenge, headerposition;

    // Locates and decodes the first frame header of `path` into the labels;
    // false only when the file cannot be examined.
    bool getframeheader(const std::string& path);
    // Copies decoded texts into the labels.
    void zeigeframeheader(const TFrameheaderinfo& info);
};

extern TTageditor* Tageditor;
