// Paper codes of old documents: old sub-versions of the page-field line stored the Windows paper
// code (DMPAPER value); the page keeps the toolkit's paper id (wxPaperSize) of the same sheet.
#pragma once

#include <cstddef>

constexpr size_t kLegacyPaperCount = 119;

// The toolkit's paper id of an old paper code; 0 (wxPAPER_NONE) for codes it does not know,
// negative codes included (they are read as unsigned).
int MapLegacyPaperIndex(int index);
