#pragma once
// Creating, replacing and freeing the process-wide tag objects id3tag and
// id3v2tag. Loading and saving in the tag editor start from new empty objects.
#include "mp3info/id3v1.h"
#include "mp3info/id3v2.h"

// Frees the current objects (if any) and creates new empty ones.
void newtagobjects();
void freetagobjects();
