#include "update/curl.h"

#include <algorithm>
#include <cstdlib>

#include <curl/curl.h>

#include "base/session_end_asked.h"
#include "model/stream.h"

wxString CurlCaFile;

namespace {
// 0 not initialised, 1 initialised, -1 failed (never retried).
int CurlGlobalState = 0;

// How often a transfer looks whether it is to stop while nothing comes; libcurl itself asks its progress
// function only about once a second then.
constexpr long kLookEveryMs = 100;

uint32_t To32(int64_t value)
{
    if (value <= 0) return 0;
    return value > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
}

// A limit in seconds (0: none) as milliseconds, cut to what is left until the deadline; 0 again for none,
// -1 when the deadline has passed.
long LimitMs(long seconds, std::chrono::steady_clock::time_point deadline)
{
    const long own = seconds > 0 ? seconds * 1000 : 0;
    if (deadline == std::chrono::steady_clock::time_point::max()) return own;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return -1;
    const long leftMs = static_cast<long>(std::min<long long>(left.count(), 1L << 30));
    return own ? std::min(own, leftMs) : leftMs;
}
} // namespace

DCurl::DCurl() = default;

DCurl::~DCurl() = default;

bool DCurl::GlobalInit()
{
    if (CurlGlobalState == 0) {
        if (curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK) {
            CurlGlobalState = 1;
            std::atexit(&DCurl::GlobalCleanup);
        } else {
            CurlGlobalState = -1;
        }
    }
    return CurlGlobalState == 1;
}

void DCurl::GlobalCleanup()
{
    if (CurlGlobalState != 0) curl_global_cleanup();
    CurlGlobalState = 0;
}

void DCurl::Clear()
{
    mode = 0;
    handle = nullptr;
    output = nullptr;
    progress = nullptr;
    written = 0;
    maxBytes = 0;
    tooLarge = false;
}

int DCurl::Download(const wxString& url, DStreamOut* out, DCurlProgress* observer, const DCurlLimits& limits)
{
    const wxScopedCharBuffer address = url.utf8_str();
    // Once the session ends, no transfer starts.
    if (IsSessionEndAsked()) return CURLE_ABORTED_BY_CALLBACK;
    const long totalMs = LimitMs(limits.totalTimeout, limits.deadline);
    const long connectMs = LimitMs(limits.connectTimeout, limits.deadline);
    if (totalMs < 0 || connectMs < 0) return CURLE_OPERATION_TIMEDOUT;
    if (!GlobalInit()) return CURLE_FAILED_INIT;
    CURL* curl = curl_easy_init();
    if (!curl) return CURLE_FAILED_INIT;
    handle = curl;
    mode = 1;
    output = out;
    progress = observer;
    maxBytes = limits.maxBytes;

    const wxScopedCharBuffer caFile = CurlCaFile.utf8_str();
    CURLcode result = CURLE_OK;
    auto set = [&](CURLoption option, auto value) {
        if (result == CURLE_OK) result = curl_easy_setopt(curl, option, value);
    };
    set(CURLOPT_WRITEFUNCTION, &DCurl::WriteCallback);
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, &DCurl::ProgressCallback);
    set(CURLOPT_WRITEDATA, static_cast<void*>(this));
    set(CURLOPT_XFERINFODATA, static_cast<void*>(this));
    set(CURLOPT_TIMEOUT_MS, totalMs);
    set(CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    set(CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytes);
    set(CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, limits.maxRedirects);
    set(CURLOPT_PROTOCOLS_STR, "https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
    set(CURLOPT_FAILONERROR, 1L);
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    set(CURLOPT_URL, address.data());
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!CurlCaFile.empty()) set(CURLOPT_CAINFO, caFile.data());
    // A transfer stopped while a host name is still looked up leaves the lookup behind rather than
    // waiting for it.
    set(CURLOPT_QUICK_EXIT, 1L);
    if (result == CURLE_OK) result = static_cast<CURLcode>(Perform(curl));
    // The write function refuses the bytes past the cap; that is reported as the size failure it is.
    if (tooLarge) result = CURLE_FILESIZE_EXCEEDED;
    curl_easy_cleanup(curl);
    Clear();
    return result;
}

int DCurl::Perform(void* handle)
{
    CURL* curl = static_cast<CURL*>(handle);
    CURLM* multi = curl_multi_init();
    if (!multi) return CURLE_FAILED_INIT;
    CURLcode result = CURLE_FAILED_INIT;
    if (curl_multi_add_handle(multi, curl) == CURLM_OK) {
        for (;;) {
            int running = 0;
            if (curl_multi_perform(multi, &running) != CURLM_OK) break;
            if (running == 0) {
                int waiting = 0;
                while (const CURLMsg* message = curl_multi_info_read(multi, &waiting))
                    if (message->msg == CURLMSG_DONE) result = message->data.result;
                break;
            }
            if (IsSessionEndAsked() || (progress && progress->Stopped())) {
                result = CURLE_ABORTED_BY_CALLBACK;
                break;
            }
            if (curl_multi_poll(multi, nullptr, 0, kLookEveryMs, nullptr) != CURLM_OK) break;
        }
        curl_multi_remove_handle(multi, curl);
    }
    curl_multi_cleanup(multi);
    return result;
}

size_t DCurl::WriteCallback(char* data, size_t size, size_t count, void* user)
{
    if (!user) return 0;
    return static_cast<DCurl*>(user)->Write(data, size * count);
}

int DCurl::ProgressCallback(void* user, int64_t downloadTotal, int64_t downloadNow, int64_t uploadTotal,
                            int64_t uploadNow)
{
    if (!user) return 0;
    return static_cast<DCurl*>(user)->Progress(downloadTotal, downloadNow, uploadTotal, uploadNow);
}

size_t DCurl::Write(const char* data, size_t length)
{
    if (length == 0) return 0;
    if (written + length > maxBytes) {
        tooLarge = true;
        return 0;
    }
    written += length;
    // A byte the file refuses ends the transfer as a failure.
    if (output && (output->Write(data, length) != length || !output->IsOk())) return 0;
    return length;
}

int DCurl::Progress(int64_t downloadTotal, int64_t downloadNow, int64_t uploadTotal, int64_t uploadNow)
{
    // libcurl calls this at least once a second, data or not: the session's end stops every transfer,
    // watched or not, long before its time limit.
    if (IsSessionEndAsked()) return 1;
    if (!progress) return 0;
    const bool goOn = mode == 1 ? progress->Show(To32(downloadTotal), To32(downloadNow))
                                : progress->Show(To32(uploadTotal), To32(uploadNow));
    return goOn ? 0 : 1;
}
