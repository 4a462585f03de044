/*
 * Two stateless text rules: one shortens a list of suggestions by count and score, the other trims
 * the paragraph marks that end an RTF string against the carriage returns that end its plain text.
 */
#include "editors/cui/spelltext.h"

std::vector<std::string> cui_ListedSuggestions(const std::vector<spl_Suggestion>& suggestions)
{
    std::vector<std::string> listed;
    for (const spl_Suggestion& s : suggestions) {
        if (listed.size() == 15 || s.score < 70)
            break;
        listed.push_back(s.word);
    }
    return listed;
}

std::string cui_RepairRtfEnd(const std::string& rtf, const std::string& plainText)
{
    std::size_t returns = 0;
    for (std::size_t i = plainText.size(); i > 2 && plainText[i - 1] == '\r'; --i)
        ++returns;
    const std::size_t brace = rtf.rfind('}');
    if (brace == std::string::npos)
        return rtf;
    std::string first = rtf.substr(0, brace);
    const std::string mark = "\\par\r\n";
    std::size_t marks = 0;
    for (std::size_t end = first.size(); end >= mark.size() && first.compare(end - mark.size(), mark.size(), mark) == 0;
         end -= mark.size())
        ++marks;
    // With three marks and one return, two marks of six characters go, so the text before the
    // brace loses 12.
    if (marks > returns)
        first.resize(first.size() - (marks - returns) * mark.size());
    return first + rtf.substr(brace);
}
