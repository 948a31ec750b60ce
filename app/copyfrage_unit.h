#pragma once
#include "ui/form.h"

class TCopyFrage : public ui::TForm {
public:
    TCopyFrage();
};

extern TCopyFrage* CopyFrage;
