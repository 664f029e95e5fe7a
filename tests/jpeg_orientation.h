// A JPEG file's bytes with an Exif segment put after the start of image: a big-endian TIFF of one
// entry, the orientation (1 upright, 6 turned a quarter clockwise, ...).
#pragma once

#include <cstdint>
#include <string>

inline std::string WithOrientation(const std::string& jpeg, uint16_t orientation)
{
    const std::string tiff = std::string("MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01", 18) +
                             std::string{char(orientation >> 8), char(orientation & 0xFF), 0, 0} +
                             std::string(4, '\0');
    const std::string payload = std::string("Exif\0\0", 6) + tiff;
    const size_t length = payload.size() + 2;
    return jpeg.substr(0, 2) + std::string{char(0xFF), char(0xE1), char(length >> 8), char(length & 0xFF)} +
           payload + jpeg.substr(2);
}
