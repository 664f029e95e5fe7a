// An installer for the update tests: writes where the environment's DREVON_TEST_INSTALLER_REPORT says
// its process id, then one line for each descriptor it was given, "number target", and ends. The file
// appears whole, by a rename.
#include <dirent.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

int main()
{
    const char* report = std::getenv("DREVON_TEST_INSTALLER_REPORT");
    if (!report) return 2;
    std::string lines = std::to_string(getpid()) + "\n";
    DIR* listing = opendir("/proc/self/fd");
    if (!listing) return 3;
    const int own = dirfd(listing);
    while (const dirent* entry = readdir(listing)) {
        if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == own) continue;
        char target[PATH_MAX];
        const ssize_t length =
            readlink((std::string("/proc/self/fd/") + entry->d_name).c_str(), target, sizeof target - 1);
        lines += std::string(entry->d_name) + " " + std::string(target, length > 0 ? length : 0) + "\n";
    }
    closedir(listing);
    // Written before the file is opened, so that its own descriptor is not among them.
    const std::string part = std::string(report) + ".part";
    FILE* out = std::fopen(part.c_str(), "w");
    if (!out) return 4;
    const bool written = std::fwrite(lines.data(), 1, lines.size(), out) == lines.size();
    if (std::fclose(out) != 0 || !written) return 5;
    return std::rename(part.c_str(), report) == 0 ? 0 : 6;
}
