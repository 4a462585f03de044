/*
 * Reports seams with nothing installed, in two ways. One logs a seam at the moment a call finds it
 * empty and remembers its name for the life of the process; the other goes through a given list
 * and logs on every call.
 */
#include "core/aim/seam.h"

#include "core/dia/logger.h"

#include <mutex>
#include <set>

void aim_LogEmptySeam(std::string_view seam) {
    static std::mutex guard;
    static std::set<std::string, std::less<>> logged;
    {
        // The lock covers just the set and is released before logging, so the logger never runs
        // under it.
        const std::lock_guard lock(guard);
        if (!logged.emplace(seam).second)
            return;
    }
    dia_DiagnosticLogger::Instance().Log(std::string(seam) + " - nothing installed", 5);
}

std::vector<aim_SeamState> aim_ReportEmptySeams(const std::vector<aim_SeamState>& seams) {
    std::vector<aim_SeamState> empty;
    for (const auto& seam : seams) {
        if (seam.filled)
            continue;
        dia_DiagnosticLogger::Instance().Log(
            "empty seam " + seam.name + " (filled by " + seam.filledBy + ")", 5);
        empty.push_back(seam);
    }
    return empty;
}
