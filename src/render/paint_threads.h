// The threads that paint pictures and encode them: a fixed set started on first use, which takes
// part in one job list at a time with the calling thread. Toolkit objects never reach them.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The threads that paint tiles, the calling thread included: the cores the process may run on, at
// most 8, or DREVON_PAINT_THREADS when set (1 paints on the calling thread alone).
int GetPaintThreadCount();

// A fixed set of threads that take part in one job list at a time; the caller works too. Whoever runs a
// job list claims the pool first (any thread may); the one that holds it alone starts and finishes.
class TWorkerPool
{
public:
    explicit TWorkerPool(int threads)
    {
        for (int i = 1; i < threads; ++i)
            m_threads.emplace_back([this] { Work(); });
    }
    ~TWorkerPool()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }
    int GetSize() const { return static_cast<int>(m_threads.size()) + 1; }

    // Takes the pool for the job lists of the caller until Release; false while another holds it.
    bool TryClaim()
    {
        bool free = false;
        return m_claimed.compare_exchange_strong(free, true, std::memory_order_acquire);
    }
    void Release() { m_claimed.store(false, std::memory_order_release); }
    // True from the claim to its release.
    bool IsBusy() const { return m_claimed.load(std::memory_order_acquire); }
    // Starts job(0) .. job(count - 1), each once, on the pool's threads; job must live until Finish.
    void Start(int count, const std::function<void(int)>& job)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_job = &job;
            m_count = count;
            m_next.store(0);
            m_running = static_cast<int>(m_threads.size());
            ++m_generation;
        }
        m_wake.notify_all();
    }
    // The caller takes the jobs not started yet; returns when all are done.
    void Finish()
    {
        Take(*m_job, m_count);
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return m_running == 0; });
        m_job = nullptr;
    }

private:
    void Take(const std::function<void(int)>& job, int count)
    {
        for (int i = m_next.fetch_add(1); i < count; i = m_next.fetch_add(1))
            job(i);
    }
    void Work()
    {
        uint64_t seen = 0;
        for (;;) {
            const std::function<void(int)>* job = nullptr;
            int count = 0;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
                if (m_stop) return;
                seen = m_generation;
                job = m_job;
                count = m_count;
            }
            Take(*job, count);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (--m_running == 0) m_done.notify_one();
            }
        }
    }

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    const std::function<void(int)>* m_job = nullptr;
    int m_count = 0;
    std::atomic<int> m_next{0};
    int m_running = 0;
    uint64_t m_generation = 0;
    bool m_stop = false;
    std::atomic<bool> m_claimed{false};
};

// The pool of GetPaintThreadCount() threads, the calling thread counted: a picture painted in strips
// (GUI thread), a picture encoded (an export's thread).
TWorkerPool& PaintThreads();

// Runs job(0) .. job(count - 1), each once, on the paint threads and the calling thread, and returns
// when all are done; on the calling thread alone while another holds the threads. Any thread.
void RunOnPaintThreads(int count, const std::function<void(int)>& job);
