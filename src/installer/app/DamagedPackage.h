#pragma once
// The start-up's refusal of a damaged package, before anything is installed or removed.

// True when the package is whole. Otherwise false; a run that may show boxes says which part of
// the package is damaged.
bool packageIsWhole();
