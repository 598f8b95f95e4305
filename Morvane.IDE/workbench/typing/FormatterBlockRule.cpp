/*
 * Tells from a line's tokens whether it opens or closes a block. Both rules fetch the first
 * token's keyword through one helper and answer false when there is none. They keep no state, so
 * the caller has to track the depth.
 */
#include "FormatterBlockRule.h"

namespace Morvane {

namespace {

// The pointer refers into the given vector and is valid only as long as those tokens are.
const eKeyword *firstKeyword(const std::vector<Token> &tokens) {
    if (tokens.empty() || tokens.front().Type != eTokenType::Keyword)
        return nullptr;
    return std::get_if<eKeyword>(&tokens.front().Value);
}

} // namespace

bool FormatterLineOpensBlock(const std::vector<Token> &tokens) {
    const eKeyword *keyword = firstKeyword(tokens);
    if (!keyword)
        return false;
    switch (*keyword) {
    case eKeyword::Case:
    case eKeyword::Do:
    case eKeyword::Else:
    case eKeyword::ElseIf:
    case eKeyword::For:
    case eKeyword::Function:
    case eKeyword::Repeat:
    case eKeyword::Select:
    case eKeyword::Sub:
    case eKeyword::Type:
    case eKeyword::While:
        return true;
    case eKeyword::If:
        // With a statement after Then, the last token is no longer Then and the line opens
        // nothing. A keyword was found, so the vector is not empty here.
        return tokens.back().isKeyword(eKeyword::Then);
    default:
        return false;
    }
}

bool FormatterLineClosesBlock(const std::vector<Token> &tokens) {
    const eKeyword *keyword = firstKeyword(tokens);
    if (!keyword)
        return false;
    switch (*keyword) {
    case eKeyword::Case:
    case eKeyword::Else:
    case eKeyword::ElseIf:
    case eKeyword::Loop:
    case eKeyword::Next:
    case eKeyword::Until:
    case eKeyword::Wend:
        return true;
    case eKeyword::End:
        // A lone End closes nothing, and the test also guards the access to tokens[1].
        if (tokens.size() < 2)
            return false;
        for (const eKeyword closed :
             {eKeyword::Function, eKeyword::If, eKeyword::Select, eKeyword::Sub, eKeyword::Type}) {
            if (tokens[1].isKeyword(closed))
                return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace Morvane
