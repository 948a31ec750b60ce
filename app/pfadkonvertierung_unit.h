#pragma once
// The sound server's path prefixes: up to three local prefixes of the MP3
// paths and what each becomes as the sound server's computer sees it. The
// settings dialog fills the edits and takes them over with its save.
#include "ui/controls.h"
#include "ui/form.h"

#include <memory>
#include <vector>

class Tpfadkonvertierung : public ui::TForm {
public:
    Tpfadkonvertierung();

    // Only closes: the settings dialog's save takes the entries over.
    void okClick();

    std::unique_ptr<ui::TPanel> GroupBox1, GroupBox2, GroupBox3;
    std::unique_ptr<ui::TEdit> von1, von2, von3;
    std::unique_ptr<ui::TEdit> zu1, zu2, zu3;
    std::unique_ptr<ui::TButton> ok;

private:
    std::vector<std::unique_ptr<ui::TLabel>> beschriftungen_;
};

extern Tpfadkonvertierung* pfadkonvertierung;
