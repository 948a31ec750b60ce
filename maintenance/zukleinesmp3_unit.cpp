#include "maintenance/zukleinesmp3_unit.h"

Tzukleinesmp3* zukleinesmp3 = nullptr;

Tzukleinesmp3::Tzukleinesmp3() : ui::TForm("zukleinesmp3", "MP3 unterschreitet die angegebene Mindesgr\xF6\xDF" "e") {}

void Tzukleinesmp3::weiterClick() {}
