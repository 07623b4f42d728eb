#pragma once
// Reading the results page as a player does: the number a numbers
// sentence gives.

#include <regex>
#include <string>

// The number a numbers sentence gives after its opening (a regular
// expression; "no" is 0); -1 when the sentence is missing.
inline int SentenceCount(const std::string& page, const std::string& opening)
{
    const std::regex pattern(opening + " (no|[0-9]+) vehicles? or teams? remaining");
    std::smatch match;
    if (!std::regex_search(page, match, pattern))
        return -1;
    return match[1] == "no" ? 0 : std::stoi(match[1]);
}
