#pragma once
#include "ui/form.h"

class Tpfadkonvertierung : public ui::TForm {
public:
    Tpfadkonvertierung();
};

extern Tpfadkonvertierung* pfadkonvertierung;
