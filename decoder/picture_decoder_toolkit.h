// The toolkit's decoders, for the formats gdk-pixbuf lacks (PCX) or reads in part only (ICO, whose
// images stored as PNG it refuses), in a module the picture decoder loads only for them.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr const char* kDecoderToolkitModule = "drevon2-picture-toolkit.so";

// Starts the toolkit and adds its handlers; false when it cannot.
using TToolkitPrepare = bool (*)();
// Decodes the picture of these bytes, of type "pcx" or "ico" (its largest image), and writes the
// answer with write: a decoder exit code.
using TToolkitDecode = int (*)(const char* type, const uint8_t* data, size_t size, int64_t maxWidth,
                               int64_t maxHeight, bool (*write)(const void*, size_t));

extern "C" {
bool DrevonToolkitDecoderPrepare();
int DrevonToolkitDecoderDecode(const char* type, const uint8_t* data, size_t size, int64_t maxWidth,
                               int64_t maxHeight, bool (*write)(const void*, size_t));
}
