/*
 * Replaces or frees the two global tag objects; freed pointers become null.
 */
#include "mp3info/tagobjects.h"

void newtagobjects() {
    freetagobjects();
    id3tag = new TID3Tag;
    id3v2tag = new TID3v2Tag;
}

void freetagobjects() {
    delete id3tag;
    id3tag = nullptr;
    delete id3v2tag;
    id3v2tag = nullptr;
}
