#include "shell/DesktopEntry.h"

#include <string_view>

namespace {

// Characters that force quoting of an argument outside quotes.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

// Undoes the escapes of a string value; nullopt for an escape desktop entries do not define.
std::optional<std::string> UnescapeStringValue(const std::string& value) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            text += value[i];
            continue;
        }
        if (++i == value.size())
            return std::nullopt;
        switch (value[i]) {
        case '\\':
            text += '\\';
            break;
        case 'n':
            text += '\n';
            break;
        case 't':
            text += '\t';
            break;
        case 'r':
            text += '\r';
            break;
        case 's':
            text += ' ';
            break;
        default:
            return std::nullopt;
        }
    }
    return text;
}

} // namespace

std::string QuoteExecArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    return quoted + "\"";
}

std::string EscapeStringValue(const std::string& text) {
    std::string escaped;
    for (std::size_t i = 0; i < text.size(); ++i) {
        switch (text[i]) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case ' ':
            // A reader strips blanks after the equals sign, so a leading one needs its escape.
            escaped += i == 0 ? "\\s" : " ";
            break;
        default:
            escaped += text[i];
        }
    }
    return escaped;
}

std::string ExecValue(const std::string& program) {
    return EscapeStringValue(QuoteExecArgument(program) + " %f");
}

std::optional<std::vector<std::string>> UnquoteExec(const std::string& value, const std::string& file) {
    const auto line = UnescapeStringValue(value);
    if (!line)
        return std::nullopt;
    std::vector<std::string> arguments;
    std::size_t i = 0;
    const std::size_t n = line->size();
    while (i < n) {
        if ((*line)[i] == ' ') {
            ++i;
            continue;
        }
        std::string argument;
        if ((*line)[i] == '"') {
            for (++i;; ++i) {
                if (i == n)
                    return std::nullopt;
                const char c = (*line)[i];
                if (c == '"')
                    break;
                if (c == '\\') {
                    if (++i == n)
                        return std::nullopt;
                    const char next = (*line)[i];
                    if (next != '"' && next != '`' && next != '$' && next != '\\')
                        return std::nullopt;
                    argument += next;
                } else if (c == '%') {
                    // Only a literal percent sign may stand inside quotes.
                    if (++i == n || (*line)[i] != '%')
                        return std::nullopt;
                    argument += '%';
                } else {
                    argument += c;
                }
            }
            ++i;
            if (i < n && (*line)[i] != ' ')
                return std::nullopt;
        } else {
            const std::size_t start = i;
            while (i < n && (*line)[i] != ' ')
                ++i;
            const std::string word = line->substr(start, i - start);
            if (word.find_first_of(kReserved) != std::string::npos)
                return std::nullopt;
            if (word == "%f") {
                arguments.push_back(file);
                continue;
            }
            for (std::size_t k = 0; k < word.size(); ++k) {
                if (word[k] != '%') {
                    argument += word[k];
                    continue;
                }
                if (k + 1 == word.size() || word[k + 1] != '%')
                    return std::nullopt;
                argument += '%';
                ++k;
            }
        }
        arguments.push_back(argument);
    }
    if (arguments.empty())
        return std::nullopt;
    return arguments;
}

bool IsDesktopText(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F)
                return false;
            ++i;
            continue;
        }
        int length;
        char32_t code;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(length) > text.size())
            return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates, code points past U+10FFFF and the C1 controls are refused.
        if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF) || (code >= 0x80 && code < 0xA0))
            return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}
