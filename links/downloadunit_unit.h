#pragma once
#include "ui/form.h"

// The HTTP download queue of web index entries.
class Tdownloadunit : public ui::TForm {
public:
    Tdownloadunit();
    // The HTTP component's stop: abort the transfer, drop the connection.
    void httpAbort();
    void httpDisconnect();
    bool httpConnected() const;
};

extern Tdownloadunit* downloadunit;
