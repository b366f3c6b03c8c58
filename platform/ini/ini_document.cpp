#include "ini/ini_document.h"


namespace ini {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string Trimmed(const std::string& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

std::optional<std::string> SectionNameOf(const std::string& content)
{
    const std::string line = Trimmed(content);
    if (line.empty() || line[0] != '[')
        return std::nullopt;
    const size_t close = line.find(']');
    if (close == std::string::npos)
        return std::nullopt;
    return Trimmed(line.substr(1, close - 1));
}

struct KeyLine {
    std::string key;
    std::string value;
};

std::optional<KeyLine> KeyLineOf(const std::string& content)
{
    const size_t equals = content.find('=');
    if (equals == std::string::npos)
        return std::nullopt;
    std::string value = Trimmed(content.substr(equals + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return KeyLine{Trimmed(content.substr(0, equals)), value};
}

} // namespace

// Lines end with "\r\n", "\n" or a "\r" alone, as Windows splits them.
CIniDocument::CIniDocument(const std::string& text)
{
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            m_lines.push_back(Line{text.substr(start), ""});
            break;
        }
        const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        const size_t endingLength = crlf ? 2 : 1;
        m_lines.push_back(Line{text.substr(start, end - start), text.substr(end, endingLength)});
        start = end + endingLength;
    }
    for (const Line& line : m_lines) {
        if (!line.ending.empty()) {
            m_newLine = line.ending;
            break;
        }
    }
}

std::optional<CIniDocument::SectionRange> CIniDocument::FindSection(const std::string& section) const
{
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const auto name = SectionNameOf(m_lines[i].content);
        if (!name || !SameName(*name, section))
            continue;
        size_t end = i + 1;
        while (end < m_lines.size() && !SectionNameOf(m_lines[end].content))
            ++end;
        return SectionRange{i, end};
    }
    return std::nullopt;
}

std::optional<size_t> CIniDocument::FindKey(const SectionRange& range, const std::string& key) const
{
    for (size_t i = range.header + 1; i < range.end; ++i) {
        const auto line = KeyLineOf(m_lines[i].content);
        if (line && SameName(line->key, key))
            return i;
    }
    return std::nullopt;
}

std::optional<std::string> CIniDocument::Value(const std::string& section, const std::string& key) const
{
    const auto range = FindSection(section);
    if (!range)
        return std::nullopt;
    const auto index = FindKey(*range, key);
    if (!index)
        return std::nullopt;
    return KeyLineOf(m_lines[*index].content)->value;
}

std::vector<std::string> CIniDocument::SectionNames() const
{
    std::vector<std::string> names;
    for (const Line& line : m_lines)
        if (const auto name = SectionNameOf(line.content))
            names.push_back(*name);
    return names;
}

std::optional<std::vector<std::string>> CIniDocument::KeyNames(const std::string& section) const
{
    const auto range = FindSection(section);
    if (!range)
        return std::nullopt;
    std::vector<std::string> names;
    for (size_t i = range->header + 1; i < range->end; ++i)
        if (const auto line = KeyLineOf(m_lines[i].content))
            names.push_back(line->key);
    return names;
}

void CIniDocument::InsertLine(size_t position, const std::string& content)
{
    if (position > 0 && m_lines[position - 1].ending.empty())
        m_lines[position - 1].ending = m_newLine;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(position), Line{content, m_newLine});
}

void CIniDocument::SetValue(const std::string& section, const std::string& key, const std::string& value)
{
    const auto range = FindSection(section);
    if (!range) {
        InsertLine(m_lines.size(), "[" + section + "]");
        InsertLine(m_lines.size(), key + "=" + value);
        return;
    }
    if (const auto index = FindKey(*range, key)) {
        m_lines[*index].content = KeyLineOf(m_lines[*index].content)->key + "=" + value;
        return;
    }
    size_t after = range->end;
    while (after > range->header + 1 && Trimmed(m_lines[after - 1].content).empty())
        --after;
    InsertLine(after, key + "=" + value);
}

bool CIniDocument::RemoveKey(const std::string& section, const std::string& key)
{
    const auto range = FindSection(section);
    const auto index = range ? FindKey(*range, key) : std::nullopt;
    if (!index)
        return false;
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*index));
    return true;
}

bool CIniDocument::RemoveSection(const std::string& section)
{
    const auto range = FindSection(section);
    if (!range)
        return false;
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(range->header),
                  m_lines.begin() + static_cast<std::ptrdiff_t>(range->end));
    return true;
}

std::string CIniDocument::Text() const
{
    std::string text;
    for (const Line& line : m_lines)
        text += line.content + line.ending;
    return text;
}

} // namespace ini
