// Feeds arbitrary bytes to the update list reader, in both display languages, as the update check
// reads the list it downloaded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "update/update_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    for (const char* language : {"en", "fr"}) {
        TUpdateList list;
        const int result = ReadUpdateList(text, size, language, "2.0.0 Beta", list);
        if (result < -1 || result > 1) abort();
        if ((result == 1) != !list.versions.empty()) abort();
        if (list.versions.size() != list.notes.size()) abort();
    }
    return 0;
}
