#pragma once
// The iterators moved to sound/sequence; this name stays for the model's users.
#include "sound/sequence/KelSeqIterator.h"
