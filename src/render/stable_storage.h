// Storage that grows without moving what it holds, so that other threads may read the elements they
// were handed while one thread goes on adding.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

// An array of chunks of doubling size: element i keeps its address until Clear. Only the adding
// thread calls push_back, size and Clear; a reader may use operator[] on any element it was told
// of through a release/acquire pair. Chunks are kept by Clear for the next filling. A chunk's room
// is touched only as far as it is filled (fresh memory costs the most), so T is plainly copied.
template <typename T> class TStableArray
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    T& operator[](size_t i) { return At(i); }
    const T& operator[](size_t i) const { return const_cast<TStableArray*>(this)->At(i); }
    T& back() { return At(m_size - 1); }

    void push_back(const T& value)
    {
        const size_t chunk = ChunkOf(m_size);
        if (!m_chunks[chunk])
            m_chunks[chunk].reset(static_cast<T*>(std::malloc(sizeof(T) * (kFirstChunk << chunk))));
        if (!m_chunks[chunk]) throw std::bad_alloc();
        new (m_chunks[chunk].get() + (m_size - ChunkStart(chunk))) T(value);
        ++m_size;
    }
    void Clear() { m_size = 0; }

private:
    static constexpr size_t kFirstChunk = 1024;
    static constexpr int kChunks = 40; // far more elements than a 32-bit index reaches

    static int ChunkOf(size_t i)
    {
        const unsigned long long n = i / kFirstChunk + 1;
        return 63 - __builtin_clzll(n);
    }
    static size_t ChunkStart(int chunk) { return kFirstChunk * ((size_t(1) << chunk) - 1); }
    T& At(size_t i)
    {
        const int chunk = ChunkOf(i);
        return m_chunks[chunk].get()[i - ChunkStart(chunk)];
    }

    struct TFree
    {
        void operator()(T* chunk) const { std::free(chunk); }
    };
    std::unique_ptr<T, TFree> m_chunks[kChunks];
    size_t m_size = 0;
};

// Runs of numbers that never move once written: Reserve gives room for a run in one piece, Commit
// says how much of it was used. Only the adding thread calls these; readers keep the run's address.
class TNumberPool
{
public:
    double* Reserve(size_t count)
    {
        if (m_chunks.empty() || m_used + count > m_chunks[m_current].size) {
            const size_t next = m_chunks.empty() ? 0 : m_current + 1;
            // Chunks after the current one are not in use yet: one too small is made again.
            if (next == m_chunks.size() || m_chunks[next].size < count) {
                const size_t size = std::max(kChunkSize, count);
                TChunk chunk{std::unique_ptr<double[]>(new double[size]), size};
                if (next == m_chunks.size())
                    m_chunks.push_back(std::move(chunk));
                else
                    m_chunks[next] = std::move(chunk);
            }
            m_current = next;
            m_used = 0;
        }
        return m_chunks[m_current].data.get() + m_used;
    }
    void Commit(size_t used) { m_used += used; }
    // Gives up the runs of every chunk but the current one, whose runs stay where they are: the next
    // runs go after them, then into the room of the chunks given up.
    void KeepOnlyCurrentChunk()
    {
        if (m_chunks.empty()) return;
        std::rotate(m_chunks.begin(), m_chunks.begin() + static_cast<std::ptrdiff_t>(m_current),
                    m_chunks.begin() + static_cast<std::ptrdiff_t>(m_current) + 1);
        m_current = 0;
    }
    void Clear()
    {
        m_current = 0;
        m_used = 0;
    }

private:
    static constexpr size_t kChunkSize = size_t(1) << 16;
    struct TChunk
    {
        std::unique_ptr<double[]> data;
        size_t size = 0;
    };
    std::vector<TChunk> m_chunks;
    size_t m_current = 0;
    size_t m_used = 0;
};
