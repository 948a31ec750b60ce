#pragma once
#include "ui/controls.h"
#include "ui/form.h"

#include <cstdint>
#include <memory>

// The start-up splash: a logo picture, its frames and two status labels.
class TLogo_animation : public ui::TForm {
public:
    TLogo_animation();
    std::unique_ptr<ui::TImage> Sonbrix_Logo_Image;
    std::unique_ptr<ui::TImage> Image[23]; // Image[1] .. Image[22]
    std::unique_ptr<ui::TLabel> startmessage;
    std::unique_ptr<ui::TLabel> Info_label;
    // One splash step; the frame counter counts the steps shown.
    void animation();
    int framecounter = 0;

private:
    int64_t lastStepUs_ = 0;
};

extern TLogo_animation* Logo_animation;
