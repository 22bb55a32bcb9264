#include "app/ProgramSourceTexts.h"

#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

namespace kv::test {
namespace {

enum class TTokenKind { Word, Literal, Sign };

struct TToken {
    TTokenKind Kind;
    std::string Text; // a literal's value; a word; one sign
};

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The literal that starts at At (its opening quote); At ends after its closing quote.
std::string ReadLiteral(const std::string& Code, std::size_t& At)
{
    const char quote = Code[At++];
    std::string value;
    while (At < Code.size() && Code[At] != quote) {
        char c = Code[At++];
        if (c == '\\' && At < Code.size()) {
            c = Code[At++];
            switch (c) {
            case 'n': c = '\n'; break;
            case 't': c = '\t'; break;
            case 'r': c = '\r'; break;
            case '0': c = '\0'; break;
            case 'x': {
                int byte = 0;
                while (At < Code.size() && HexValue(Code[At]) >= 0) byte = byte * 16 + HexValue(Code[At++]);
                c = static_cast<char>(byte);
                break;
            }
            default: break; // \" \' \\ stand for themselves
            }
        }
        value += c;
    }
    ++At;
    return value;
}

// The code as the compiler reads it: comments dropped, character literals kept as signs, literals
// that follow each other joined into one.
std::vector<TToken> Tokens(const std::string& Code)
{
    std::vector<TToken> tokens;
    for (std::size_t at = 0; at < Code.size();) {
        const char c = Code[at];
        if (Code.compare(at, 2, "//") == 0) {
            at = Code.find('\n', at);
            if (at == std::string::npos) break;
        } else if (Code.compare(at, 2, "/*") == 0) {
            at = Code.find("*/", at + 2);
            if (at == std::string::npos) break;
            at += 2;
        } else if (c == '"') {
            std::string value = ReadLiteral(Code, at);
            if (!tokens.empty() && tokens.back().Kind == TTokenKind::Literal)
                tokens.back().Text += value;
            else
                tokens.push_back({TTokenKind::Literal, std::move(value)});
        } else if (c == '\'') {
            tokens.push_back({TTokenKind::Sign, "'" + ReadLiteral(Code, at)});
        } else if (IsWordChar(c)) {
            const std::size_t start = at;
            while (at < Code.size() && IsWordChar(Code[at])) ++at;
            tokens.push_back({TTokenKind::Word, Code.substr(start, at - start)});
        } else {
            if (!std::isspace(static_cast<unsigned char>(c))) tokens.push_back({TTokenKind::Sign, std::string(1, c)});
            ++at;
        }
    }
    return tokens;
}

bool IsSign(const std::vector<TToken>& Tokens, std::size_t At, const char* Sign)
{
    return At < Tokens.size() && Tokens[At].Kind == TTokenKind::Sign && Tokens[At].Text == Sign;
}

bool IsCall(const std::vector<TToken>& Tokens, std::size_t At)
{
    return Tokens[At].Kind == TTokenKind::Word && IsSign(Tokens, At + 1, "(");
}

// The index of the ")" that closes the call at At.
std::size_t CallEnd(const std::vector<TToken>& Tokens, std::size_t At)
{
    int depth = 0;
    for (std::size_t i = At + 1; i < Tokens.size(); ++i) {
        if (IsSign(Tokens, i, "(")) ++depth;
        if (IsSign(Tokens, i, ")") && --depth == 0) return i;
    }
    return Tokens.size();
}

// A literal that holds a word, once its format conversions ("%d", "%1:s", "%.2x") are taken out.
bool IsText(const std::string& Literal)
{
    for (std::size_t i = 0; i < Literal.size(); ++i) {
        if (Literal[i] == '%') {
            ++i;
            while (i < Literal.size() && (std::isdigit(static_cast<unsigned char>(Literal[i])) || Literal[i] == ':' ||
                                          Literal[i] == '.' || Literal[i] == '-'))
                ++i;
            continue;
        }
        if (std::isalpha(static_cast<unsigned char>(Literal[i]))) return true;
    }
    return false;
}

// The literals within the call at At, leaving out those inside ResStr(...).
void LiteralsOfCall(const std::vector<TToken>& Tokens, std::size_t At, std::set<std::string>& Into)
{
    const std::size_t end = CallEnd(Tokens, At);
    for (std::size_t i = At + 2; i < end; ++i) {
        if (IsCall(Tokens, i) && Tokens[i].Text == "ResStr")
            i = CallEnd(Tokens, i);
        else if (Tokens[i].Kind == TTokenKind::Literal && IsText(Tokens[i].Text))
            Into.insert(Tokens[i].Text);
    }
}

// Exception, the standard library's exceptions and every class of the code derived from one of them.
std::set<std::string> ExceptionClasses(const std::vector<TToken>& Tokens)
{
    std::set<std::string> classes = {"Exception",      "runtime_error",  "logic_error",
                                     "out_of_range",   "range_error", "invalid_argument", "length_error",
                                     "overflow_error", "domain_error", "underflow_error", "system_error"};
    for (bool added = true; added;) {
        added = false;
        for (std::size_t i = 0; i + 4 < Tokens.size(); ++i) {
            if (Tokens[i].Text != "class" && Tokens[i].Text != "struct") continue;
            if (Tokens[i + 1].Kind != TTokenKind::Word || !IsSign(Tokens, i + 2, ":") || Tokens[i + 3].Text != "public") continue;
            if (classes.count(Tokens[i + 4].Text) && classes.insert(Tokens[i + 1].Text).second) added = true;
        }
    }
    return classes;
}

// What shows a text as it is: the default error box, a message box, the main window's status
// bar and the devices' error event, which the main window shows there.
const std::set<std::string> ShowingCalls = {"ShowException", "MessageBoxW", "MessageBoxA", "MessageBox",
                                            "SetPanelText",  "DoErrorMsg",  "ReportError"};

} // namespace

TProgramTexts FindProgramTexts(const std::string& Code)
{
    const std::vector<TToken> tokens = Tokens(Code);
    const std::set<std::string> exceptions = ExceptionClasses(tokens);
    TProgramTexts texts;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (!IsCall(tokens, i)) continue;
        const std::string& name = tokens[i].Text;
        if (name == "ResStr") {
            const std::size_t end = CallEnd(tokens, i);
            for (std::size_t k = i + 2; k < end; ++k)
                if (tokens[k].Kind == TTokenKind::Literal && IsText(tokens[k].Text)) texts.Loaded.insert(tokens[k].Text);
        } else if (exceptions.count(name) || ShowingCalls.count(name)) {
            LiteralsOfCall(tokens, i, texts.Untranslated);
        } else if (name == "SetCaption" || name == "SetHint") {
            LiteralsOfCall(tokens, i, texts.Captions);
        }
    }
    return texts;
}

} // namespace kv::test
