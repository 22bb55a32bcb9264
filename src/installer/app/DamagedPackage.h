#pragma once
// The start-up's refusal of a damaged package, before anything is installed or removed.

// True when the package is whole. Otherwise the damage is reported (the package's own text for
// damaged data when its default language set can be read) and false returned.
bool packageIsWhole();
