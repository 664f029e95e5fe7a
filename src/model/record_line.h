// One record line built in memory, and the line last written for a pen or brush value.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "model/registry.h"

// Numbers are written as the output stream writes them, so the line matches a streamed one.
class TRecordLine
{
public:
    // The record's name and version, as WriteRecordHead writes them.
    TRecordLine& Head(int kind, int32_t version)
    {
        m_bytes.append(GetKindNameBytes(kind));
        return Char(' ').Number(version);
    }
    TRecordLine& Char(char c)
    {
        m_bytes.push_back(c);
        return *this;
    }
    TRecordLine& Number(int64_t value)
    {
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        m_bytes.append(buffer, result.ptr);
        return *this;
    }
    std::string Take() { return std::move(m_bytes); }

private:
    std::string m_bytes;
};

// A document's objects often share their pen and brush values: a value equal to the one written
// last writes the kept line again instead of building it anew.
template <typename Value> class TRecordLineCache
{
public:
    const std::string* Find(const Value& value) const
    {
        return m_kept && value == m_value ? &m_line : nullptr;
    }
    const std::string& Keep(const Value& value, std::string line)
    {
        m_value = value;
        m_kept = true;
        m_line = std::move(line);
        return m_line;
    }

private:
    Value m_value;
    bool m_kept = false;
    std::string m_line;
};
