#pragma once
// The information text behind each result row (length, header data, rating,
// group and the rest, as the settings choose), from the row's record. Rows of
// an index that holds only the album are completed from the file, in the
// background reader for a whole list and on the main thread for one row.
#include <string>
#include <string_view>

class Getlength;
struct TEinstellungen;

// Which items the text shows: the settings of the same names.
struct Infoauswahl {
    bool Laenge = false, Version = false, Layer = false, Modus = false, Samplingrate = false, Bitrate = false,
         Verzeichnis = false, Wertung = false, Gruppe = false, Datum = false, Album = false, TrackNr = false;
    static Infoauswahl aus(const TEinstellungen& e);
};

// " (" + each item followed by ", ", the last ", " turned into ") "; empty
// when no item comes out.
std::string infotext(std::string_view record, std::string_view path, const Infoauswahl& auswahl);

// The record of a file whose index entry holds only `album`: the album, then
// length, MPEG version, layer, mode, sampling rate, bit rate, a blank, the
// rating ("0" when unrated), the group, the file date (yyyy-mm-dd) and the
// track, each after a field separator and the last one followed by one too.
// Reads with objects of its own, so it is safe on any thread; `headerfehler`
// receives the I/O failure of the header reading, if any.
std::string ergaenzedatensatz(std::string_view album, const std::string& path, std::string* headerfehler = nullptr);

// The text of result row `row` (a grid row) after its first ".", trimmed,
// without the information text that the reader appended to it: the title.
std::string zeilentitel(int row);

// Completes the record of result row `row` (counted from 1) when it holds
// only the album, and shows the row's text. Main thread.
void readadditionalinfo(int row);

// Gives a reader that is not yet started its walk over the result rows as
// they are now. Main thread.
void zusatzinfoleser(Getlength& leser);
