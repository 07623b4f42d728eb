#pragma once
// Reading the results page as a player does: the number a numbers
// sentence gives, the numbered objective and status lines, whether what
// an objective asks holds by its status line, and the outcome the lines
// tell together on either side's copy.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <utility>
#include <vector>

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

// A number written in a sentence at `at`: digits, or "no", "No", "None".
inline int CountAt(const std::string& text, size_t at)
{
    if (text.compare(at, 2, "no") == 0 || text.compare(at, 2, "No") == 0)
        return 0;
    return std::atoi(text.c_str() + at);
}

// The counts a status sentence gives: the one of a numbers or box
// sentence, or the two of an ellipse's (inside, then occupying).
inline std::vector<int> StatusCounts(const std::string& status)
{
    for (const char* opening : {"The enemy has penetrated ", "Your forces have penetrated "})
        if (status.rfind(opening, 0) == 0)
            return {CountAt(status, status.find(" with ") + 6)};
    for (const char* opening : {"The enemy has ", "You have ", "Friendly forces have ", "Your opponent has "})
        if (status.rfind(opening, 0) == 0)
            return {CountAt(status, std::strlen(opening))};
    const size_t occupied = status.find("The objective is ");
    if (occupied == std::string::npos)
    {
        ADD_FAILURE() << "no counts in: " << status;
        return {0};
    }
    const std::string rest = status.substr(occupied + std::strlen("The objective is "));
    const int nOccupying =
        rest.rfind("not occupied", 0) == 0 ? 0 : std::atoi(rest.c_str() + std::strlen("occupied by "));
    return {CountAt(status, 0), nOccupying};
}

// Whether a count satisfies the quantity one clause of an objective names,
// read as a player reads it: "more than K", "fewer than K", "at least K",
// "all but K", "to K", "any", "all"; a clause that asks to prevent it is
// satisfied when the quantity is not reached.
inline bool ClauseHolds(const std::string& clause, int nCount)
{
    const bool bPrevent = clause.find("revent") != std::string::npos;
    auto after = [&](const char* phrase, int& k)
    {
        const size_t at = clause.find(phrase);
        if (at == std::string::npos)
            return false;
        const std::string rest = clause.substr(at + std::strlen(phrase));
        k = rest.rfind("one ", 0) == 0 ? 1 : std::atoi(rest.c_str());
        return true;
    };
    bool bHolds = false;
    int k = 0;
    if (after("more than ", k))
        bHolds = nCount > k;
    else if (after("fewer than ", k))
        bHolds = nCount < k;
    else if (after("at least ", k))
        bHolds = nCount >= k;
    else if (after("all but ", k))
        bHolds = nCount <= k;
    else if (after(" to ", k))
        bHolds = nCount <= k;
    else if (clause.find(" any ") != std::string::npos)
        bHolds = nCount >= 1;
    else if (clause.find(" all ") != std::string::npos)
        bHolds = nCount == 0;
    else
        ADD_FAILURE() << "no quantity in: " << clause;
    return bPrevent ? !bHolds : bHolds;
}

// Whether the objective is achieved by the counts of the status sentence.
inline bool ObjectiveAchieved(const std::string& objective, const std::vector<int>& counts)
{
    for (const auto& [joint, bBoth] : {std::pair<const char*, bool>{" and occupy it ", true}, {", or prevent ", false}})
        if (const size_t at = objective.find(joint); at != std::string::npos)
        {
            EXPECT_EQ(counts.size(), 2u);
            const bool bFirst = ClauseHolds(objective.substr(0, at), counts[0]);
            const bool bSecond = ClauseHolds(objective.substr(at + 2), counts.back());
            return bBoth ? bFirst && bSecond : bFirst || bSecond;
        }
    return ClauseHolds(objective, counts[0]);
}

// A goal ("Attrit", "Destroy", "Eliminate", "Penetrate") achieved is the
// condition that wins; a charge ("Maintain", "Prevent") kept is one that
// has not lost.
inline bool IsGoal(const std::string& objective)
{
    return objective.rfind("Maintain", 0) != 0 && objective.rfind("Prevent", 0) != 0;
}

// The numbered lines of a page: its objectives, then its status lines,
// each sentence as written after its number (with its line break).
struct SPageLines
{
    std::vector<std::string> objectives;
    std::vector<std::string> results;
};

inline SPageLines PageLines(const std::string& page)
{
    SPageLines lines;
    const std::regex pattern("<FONT SIZE=\"2\">([0-9]+)\\.  ([^<]*)</FONT></FONT><BR>");
    std::vector<std::string>* pInto = &lines.objectives;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), pattern); it != std::sregex_iterator(); ++it)
    {
        const int nNumber = std::stoi((*it)[1]);
        if (nNumber == 1 && !pInto->empty())
            pInto = &lines.results;
        if (nNumber != static_cast<int>(pInto->size()) + 1)
            ADD_FAILURE() << "line " << nNumber << " out of order";
        pInto->push_back((*it)[2]);
    }
    return lines;
}

// The objective without its line break and the ", or" that joins it to
// the next alternative; whether it had one.
inline std::string PlainObjective(const std::string& objective, bool* pbOr = nullptr)
{
    std::string text = objective;
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
        text.resize(text.size() - 2);
    const bool bOr = text.size() >= 4 && text.compare(text.size() - 4, 4, ", or") == 0;
    if (bOr)
        text.resize(text.size() - 4);
    else if (!text.empty() && text.back() == '.')
        text.pop_back();
    if (pbOr != nullptr)
        *pbOr = bOr;
    return text;
}

// Whether what the objective asks holds by its status line: a count
// against the objective's quantity, or the hour: "until" it is kept once
// the time has passed, "no later than" while it has not.
inline bool LineHolds(const std::string& objective, const std::string& status)
{
    const std::string plain = PlainObjective(objective);
    if (plain.find("mission objectives until ") != std::string::npos ||
        plain.find("mission objectives no later than ") != std::string::npos)
    {
        bool bPassed = false;
        if (status.find(" were maintained beyond ") != std::string::npos ||
            status.find(" elapsed without mission objectives") != std::string::npos)
            bPassed = true;
        else if (status.find(" has not yet elapsed.") == std::string::npos)
            ADD_FAILURE() << "the hour's status tells nothing: " << status;
        return plain.find(" until ") != std::string::npos ? bPassed : !bPassed;
    }
    return ObjectiveAchieved(plain, StatusCounts(status));
}

// The outcome a page's lines tell the local player.
enum class ETold
{
    Open,
    Won,
    Lost,
};

// The outcome the numbered lines tell together, the first nVictoryLines of
// them from the author's victory event and the rest from his loss event,
// and checks that each copy words them for its side: the author's side
// needs every objective (none ends in ", or"); the enemy side's are two
// sets of alternatives, each line of a set but its last ending in ", or".
// The author's victory needs all of his victory objectives and his loss
// any of his loss objectives failed; the enemy side loses when every one of
// his objectives from the victory event fails and wins by any one from the
// loss event.
inline ETold ToldByLines(const SPageLines& lines, size_t nVictoryLines, bool bEnemySide)
{
    EXPECT_EQ(lines.objectives.size(), lines.results.size());
    const size_t n = std::min(lines.objectives.size(), lines.results.size());
    bool bAllVictoryHold = true, bAnyVictoryHolds = false, bAnyLossFails = false, bAnyLossHolds = false;
    for (size_t i = 0; i < n; ++i)
    {
        const bool bVictoryEvent = i < nVictoryLines;
        const bool bLastOfSet = i + 1 == nVictoryLines || i + 1 == n;
        bool bOr = false;
        PlainObjective(lines.objectives[i], &bOr);
        EXPECT_EQ(bOr, bEnemySide && !bLastOfSet) << lines.objectives[i];
        const bool bHolds = LineHolds(lines.objectives[i], lines.results[i]);
        if (bVictoryEvent)
        {
            bAllVictoryHold = bAllVictoryHold && bHolds;
            bAnyVictoryHolds = bAnyVictoryHolds || bHolds;
        }
        else
        {
            bAnyLossFails = bAnyLossFails || !bHolds;
            bAnyLossHolds = bAnyLossHolds || bHolds;
        }
    }
    if (!bEnemySide)
        return bAllVictoryHold ? ETold::Won : bAnyLossFails ? ETold::Lost : ETold::Open;
    if (!bAnyVictoryHolds)
        return ETold::Lost;
    return bAnyLossHolds ? ETold::Won : ETold::Open;
}

// The page's completion message for the local player's outcome: all of
// the author's objectives were needed for his victory; one of the enemy
// side's alternatives decides his.
inline const char* CompletionMessage(ETold outcome, bool bEnemySide)
{
    switch (outcome)
    {
    case ETold::Won: return bEnemySide ? "Mission objectives completed." : "All mission objectives completed.";
    case ETold::Lost: return "All mission objectives were not completed.";
    case ETold::Open: break;
    }
    return "Mission ended prior to mission completion.";
}
