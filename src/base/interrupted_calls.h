// A system call that a signal interrupted before it did anything is made again: call is retried
// while it answers a negative number with errno EINTR. Its own answer otherwise.
#pragma once

#include <cerrno>

template <typename Call> auto RetryInterrupted(Call call) -> decltype(call())
{
    decltype(call()) result;
    do
        result = call();
    while (result < 0 && errno == EINTR);
    return result;
}
